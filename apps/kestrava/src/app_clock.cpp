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

uint64_t ms_since_start() {
    const auto start = start_instant();
    if (!start) return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *start).count();
    return elapsed > 0 ? static_cast<uint64_t>(elapsed) : 0;
}

uint64_t secs_since_start() { return ms_since_start() / 1000; }

}  // namespace kestrava::app
