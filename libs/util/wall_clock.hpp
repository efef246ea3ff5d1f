#pragma once
// The wall clock the program reads the date and time of day from: the
// system's, or one a test fixes so that every run shows the same times.

#include <chrono>
#include <cstdint>
#include <functional>

namespace util::wall_clock {

using TimePoint = std::chrono::system_clock::time_point;

// The current wall-clock time; any thread.
TimePoint now();
// Milliseconds since the Unix epoch of now().
std::uint64_t now_unix_ms();

// Replaces the clock for the whole process; an empty function brings back
// the system's. The clock is called from any thread.
void set(std::function<TimePoint()> clock);

}  // namespace util::wall_clock
