#pragma once
// The start instant of the run, from which uptime is measured.

#include <chrono>
#include <cstdint>
#include <optional>

namespace kestrava::app {

// Records the start instant (monotonic clock); later calls change nothing.
void record_start_instant();

// The recorded start instant; none before record_start_instant.
std::optional<std::chrono::steady_clock::time_point> start_instant();

// Whole milliseconds from `start` to `now`; 0 without a start or with one in the future.
uint64_t ms_between(std::optional<std::chrono::steady_clock::time_point> start, std::chrono::steady_clock::time_point now);

// Milliseconds and whole seconds since the start instant; 0 when none was recorded.
uint64_t ms_since_start();
uint64_t secs_since_start();

}  // namespace kestrava::app
