#pragma once
// The performance mode (KESTRAVA_PERF): named counters summed over a window
// of about 5 s, then one log line with the frame rate, the counters per
// frame, the image caches, the glyph atlas and the process's memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/frame_clock.hpp"

namespace kestrava::shell {

// Counters in the order their keys first appeared.
class PerfCounters {
public:
    void add(std::string_view key, double amount);
    const std::vector<std::pair<std::string, double>>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<std::pair<std::string, double>> entries_;
};

// "cause {file}:{line}" with the last component of the source path.
std::string cause_key(std::string_view source_path, uint32_t line);

struct LoaderSize {
    std::string id;
    uint64_t bytes = 0;
};

// What the report reads besides the counters; asked for only when a line is written.
struct PerfSources {
    std::vector<LoaderSize> bytes_loaders;
    std::vector<LoaderSize> image_loaders;
    std::vector<LoaderSize> texture_loaders;
    uint32_t atlas_width = 0;
    uint32_t atlas_height = 0;
    float atlas_fill = 0;  // 0..1
    uint64_t resident = 0, peak_resident = 0, committed = 0, peak_committed = 0;  // bytes
};

class PerfReport {
public:
    static constexpr std::chrono::seconds kWindow{5};

    PerfCounters& counters() { return counters_; }

    // The frame's last step. Returns the report line when a window of at
    // least 5 whole seconds ended and `info_enabled`; the window restarts
    // either way.
    std::optional<std::string> step(Instant now, bool info_enabled, const std::function<PerfSources()>& sources);

private:
    // A peak is never below its current figure or an earlier line's peak
    // (where the allocator keeps no peak of its own).
    PerfSources with_peaks(PerfSources s);

    PerfCounters counters_;
    uint64_t peak_resident_ = 0, peak_committed_ = 0;
    uint32_t frames_ = 0;
    std::optional<Instant> window_start_;
};

}  // namespace kestrava::shell
