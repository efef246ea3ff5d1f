/*
 * Turns counters summed over many frames into one line of text per window. step counts the frame
 * and, once the window is over, divides each counter by the frame count, asks the callback for the
 * sizes, raises the remembered peaks and formats the line. Counters, frame count and window start
 * are reset together, while the peaks live on across windows.
 */
#include "shell/perf_report.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

namespace kestrava::shell {
namespace {

double mib(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

double total_mib(const std::vector<LoaderSize>& loaders) {
    uint64_t sum = 0;
    for (const LoaderSize& loader : loaders) sum += loader.bytes;
    return mib(sum);
}

// "a::b::Images" gives "Images"; an id without "::" is kept whole.
std::string_view last_id_part(std::string_view id) {
    const auto at = id.rfind("::");
    return at == std::string_view::npos ? id : id.substr(at + 2);
}

std::string report_line(double fps, const std::string& per_frame, const PerfSources& s) {
    std::string big;
    for (const LoaderSize& loader : s.image_loaders) {
        // Loaders under 1 MiB are left out of the bracketed list but still count in the decoded
        // total.
        if (loader.bytes < (uint64_t{1} << 20)) continue;
        if (!big.empty()) big += ", ";
        big += fmt::format("{} {:.0f}", last_id_part(loader.id), mib(loader.bytes));
    }
    const std::string process = fmt::format("process: rss {:.0f} MB (peak {:.0f}), commit {:.0f} MB (peak {:.0f})",
                                            mib(s.resident), mib(s.peak_resident), mib(s.committed),
                                            mib(s.peak_committed));
    return fmt::format("perf: {:.1f} fps; per frame: {}; image caches: files {:.1f} MB, decoded {:.1f} MB [{}], "
                       "textures {:.1f} MB; glyph atlas {}x{} ({:.0f}% full); {}",
                       fps, per_frame, total_mib(s.bytes_loaders), total_mib(s.image_loaders), big,
                       total_mib(s.texture_loaders), s.atlas_width, s.atlas_height, s.atlas_fill * 100.0f, process);
}

}  // namespace

PerfSources PerfReport::with_peaks(PerfSources s) {
    // The figures given may lack a peak, so the current size and the remembered peak compete with
    // it.
    peak_resident_ = std::max({peak_resident_, s.resident, s.peak_resident});
    peak_committed_ = std::max({peak_committed_, s.committed, s.peak_committed});
    s.peak_resident = peak_resident_;
    s.peak_committed = peak_committed_;
    return s;
}

// Keys are compared one by one, which keeps the order of first appearance and suits a small set of
// names.
void PerfCounters::add(std::string_view key, double amount) {
    const auto entry = std::ranges::find(entries_, key, &std::pair<std::string, double>::first);
    if (entry != entries_.end()) {
        entry->second += amount;
    } else {
        entries_.emplace_back(std::string(key), amount);
    }
}

std::string cause_key(std::string_view source_path, uint32_t line) {
    const auto slash = source_path.find_last_of("/\\");
    if (slash != std::string_view::npos) source_path.remove_prefix(slash + 1);
    return fmt::format("cause {}:{}", source_path, line);
}

std::optional<std::string> PerfReport::step(Instant now, bool info_enabled,
                                            const std::function<PerfSources()>& sources) {
    frames_ += 1;
    // The first frame opens the window and is already counted in it.
    if (!window_start_) window_start_ = now;
    const Duration elapsed = elapsed_since(*window_start_, now);
    // The cast drops fractions, so 4.9 s still counts as 4 and the window goes on.
    if (std::chrono::duration_cast<std::chrono::seconds>(elapsed) < kWindow) return std::nullopt;

    std::optional<std::string> line;
    if (info_enabled) {
        // With 300 frames in 5 s, a counter that summed to 600 prints as 2.00ms, and the rate as
        // 60.0 fps.
        const double n = frames_ == 0 ? 1.0 : static_cast<double>(frames_);
        std::string per_frame;
        for (const auto& [key, value] : counters_.entries()) {
            if (!per_frame.empty()) per_frame += ", ";
            per_frame += fmt::format("{} {:.2f}ms", key, value / n);
        }
        const double fps = n / std::chrono::duration<double>(elapsed).count();
        line = report_line(fps, per_frame, with_peaks(sources()));
    }
    // Reset even when no line was wanted, so that a later line covers its own window alone.
    frames_ = 0;
    window_start_ = now;
    counters_.clear();
    return line;
}

}  // namespace kestrava::shell
