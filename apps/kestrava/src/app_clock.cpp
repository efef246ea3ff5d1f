/*
 * Keeps one start instant for the whole process on the monotonic clock and derives uptime from it,
 * so the figures read 0 until the instant is recorded.
 */
#include "app_clock.hpp"

#include "util/once_value.hpp"

namespace kestrava::app {
namespace {

using Clock = std::chrono::steady_clock;

util::OnceValue<Clock::time_point>& recorded() {
    static util::OnceValue<Clock::time_point> instant;
    return instant;
}

}  // namespace

void record_start_instant() { recorded().set(Clock::now()); }

std::optional<Clock::time_point> start_instant() {
    if (const auto* instant = recorded().get()) return *instant;
    return std::nullopt;
}

uint64_t ms_between(std::optional<Clock::time_point> start, Clock::time_point now) {
    // Checked before the cast: a negative difference would otherwise become a huge unsigned
    // number.
    if (!start || *start > now) return 0;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - *start).count());
}

uint64_t ms_since_start() { return ms_between(start_instant(), Clock::now()); }

uint64_t secs_since_start() { return ms_since_start() / 1000; }

}  // namespace kestrava::app
