#pragma once
// Settings page 18, the process viewer: what the program and the helpers it
// started use now, sampled at most once a second while the page is shown,
// with a minute of history and a "Free unused memory" action.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "diagnostics/process_stats.hpp"
#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

struct ProcessViewerState {
    using Clock = std::chrono::steady_clock;
    std::vector<diagnostics::ProcessStats> processes;  // own process first
    std::deque<float> memory_history;                  // MiB, at most 60
    std::deque<float> processor_history;               // percent of the machine, at most 60
    std::optional<Clock::time_point> last_sample;
    std::optional<std::int64_t> freed;  // whole MiB handed back by the last free; none when unreadable
    std::optional<Clock::time_point> freed_at;
    std::unordered_map<std::uint32_t, float> processor_share;
    std::unordered_map<std::uint32_t, double> previous_cpu;
};

}  // namespace kestrava::settings

namespace kestrava::ui::process_viewer {

using kestrava::settings::ProcessViewerState;

inline constexpr std::size_t kHistory = 60;

// One sample: `processes` is what the statistics gave (empty when they
// failed), `processors` the online processor count.
void refresh(ProcessViewerState& state, std::vector<diagnostics::ProcessStats> processes,
             ProcessViewerState::Clock::time_point now, long processors);
// The same from the system (/proc, getrusage, sysconf).
void refresh(ProcessViewerState& state, ProcessViewerState::Clock::time_point now);

// A process's memory: its private pages.
double memory_mib(const diagnostics::ProcessStats& process);
// "99.9 MB", "100 MB".
std::string mib_text(double mib);
// "0%", "9.9%", "10%".
std::string percent_text(double percent);
// "59 s", "1 min 1 s", "1 h 1 min".
std::string run_time_text(double seconds);
float memory_chart_top(const std::deque<float>& history);
float processor_chart_top(const std::deque<float>& history);
// "Kestrava" for the first row; helpers by what they are.
std::string process_display_name(const diagnostics::ProcessStats& process, bool first);

// What a free handed back, from the resident MiB before and after; none when
// a reading failed (no figure is shown then).
std::optional<std::int64_t> freed_mib(std::optional<std::uint64_t> before_mib, std::optional<std::uint64_t> after_mib);
// The message shown for 8 seconds after a free.
std::optional<std::string> free_message(const ProcessViewerState& state, ProcessViewerState::Clock::time_point now);

void page(kestrava::settings::Host& host, const style::Theme& theme);

}  // namespace kestrava::ui::process_viewer
