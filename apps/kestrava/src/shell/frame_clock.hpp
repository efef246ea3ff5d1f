#pragma once
// The monotonic instants the shell's timed steps take from their caller: every
// step is handed "now", so tests drive the steps with a clock of their own.

#include <chrono>

namespace kestrava::shell {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = Clock::duration;

// now - since, or zero when the clock went backwards.
inline Duration elapsed_since(Instant since, Instant now) {
    return now > since ? now - since : Duration::zero();
}

}  // namespace kestrava::shell
