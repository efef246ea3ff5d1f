/*
 * Decides frame by frame when to run a full collection, from the frame's clock, its input and call
 * flags and the resident size. trim_step consumes due queue entries or else falls through to the
 * adaptive check, and both end in trim(), which stamps the time and clears the idle peak. Idle
 * readings from the 40 s after a trim become the baseline that later growth is measured against.
 * sweep_step keeps its own due time, and its collections neither count as trims nor move the
 * baseline.
 */
#include "shell/memory_housekeeping.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "util/log.hpp"

namespace kestrava::shell {
namespace {

constexpr uint64_t kFirstCheckSecs = 14;
constexpr uint64_t kCheckEverySecs = 10;
constexpr uint64_t kIdleAfterSecs = 10;
constexpr uint64_t kIdlePeakWindowSecs = 40;
constexpr uint64_t kTrimGapSecs = 60;
constexpr uint64_t kAboveBaselineMb = 80;

spdlog::logger& app_log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

}  // namespace

void TrimQueue::add(uint64_t due_ms) {
    std::lock_guard lock(mutex_);
    due_ms_.push_back(due_ms);
}

bool TrimQueue::take_due(uint64_t now_ms) {
    std::lock_guard lock(mutex_);
    // Several due entries collapse into one true: with 100, 200 and 900 queued, a call at 250
    // leaves 900 and asks for a single trim.
    return std::erase_if(due_ms_, [&](uint64_t due) { return due <= now_ms; }) > 0;
}

TrimQueue& trim_queue() {
    static TrimQueue queue;
    return queue;
}

std::chrono::milliseconds schedule_trim(TrimQueue& queue, uint64_t now_ms, uint64_t delay_ms) {
    queue.add(now_ms + delay_ms);
    return std::chrono::milliseconds(delay_ms + 20);
}

uint64_t frame_secs(double input_time) {
    // Written as a negation so that NaN also ends here; converting it to an integer would be
    // undefined.
    if (!(input_time > 0)) return 0;
    // As a double this literal is 2^64, the first value that no longer fits.
    if (input_time >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(input_time);
}

void MemoryHousekeeping::trim(uint64_t t, const MemoryHooks& hooks) {
    // Zero means no trim yet, so a trim during second 0 is recorded as second 1.
    state_.last_trim_secs = std::max<uint64_t>(t, 1);
    state_.idle_peak_mb = 0;
    hooks.full_collection();
}

std::string MemoryHousekeeping::adaptive_trim_now(uint64_t t, uint64_t rss, const MemoryHooks& hooks) {
    trim(t, hooks);
    return fmt::format("memory: {} MB in RAM, unused pages handed back to the system", rss);
}

std::optional<std::string> MemoryHousekeeping::trim_step(const MemoryFrame& frame, TrimQueue& queue,
                                                         const MemoryHooks& hooks) {
    const uint64_t t = frame.secs;
    if (frame.had_input) state_.last_input_frame_secs = t;

    std::optional<std::string> line;
    // During a call the queue is not even asked, so due entries stay in it and fire once the call
    // is over.
    if (!frame.in_call && queue.take_due(frame.ms_since_start)) {
        const uint64_t rss = hooks.resident_mib();
        trim(t, hooks);
        line = fmt::format("memory: account loaded with {} MB in RAM, start-up's unused pages handed back to the system",
                           rss);
    } else {
        line = adaptive_trim(frame, hooks);
    }
    if (line) app_log().info("{}", *line);
    return line;
}

std::optional<std::string> MemoryHousekeeping::adaptive_trim(const MemoryFrame& frame, const MemoryHooks& hooks) {
    const uint64_t t = frame.secs;
    if (t < kFirstCheckSecs || t < state_.last_check_secs + kCheckEverySecs) return std::nullopt;
    state_.last_check_secs = t;
    const uint64_t rss = hooks.resident_mib();
    const uint64_t previous = state_.last_rss_mb;
    // Stored before the call check below, so the next check compares with this reading even when
    // this one ends early.
    state_.last_rss_mb = rss;
    const bool idle = t >= state_.last_input_frame_secs + kIdleAfterSecs && !frame.popup_open && !frame.gif_results;

    if (frame.in_call) return std::nullopt;
    // The first adaptive trim needs neither idleness nor growth, because there is no baseline yet.
    if (state_.last_trim_secs == 0) return adaptive_trim_now(t, rss, hooks);
    if (t < state_.last_trim_secs + kIdlePeakWindowSecs) {
        if (idle) state_.idle_peak_mb = std::max(state_.idle_peak_mb, rss);
        return std::nullopt;
    }
    // The peak is taken once; without an idle reading in the window the old baseline stays.
    if (const uint64_t peak = std::exchange(state_.idle_peak_mb, 0); peak != 0) state_.baseline_mb = peak;

    const uint64_t baseline = state_.baseline_mb;
    // Growth must pass both half the baseline and 80 MB: a baseline of 100 needs more than 180,
    // one of 200 more than 300. A size still rising since the last check waits.
    const bool worth_it = rss > baseline + baseline / 2 && idle && rss > baseline + kAboveBaselineMb &&
                          rss <= previous && t >= state_.last_trim_secs + kTrimGapSecs;
    if (!worth_it) return std::nullopt;
    return adaptive_trim_now(t, rss, hooks);
}

void MemoryHousekeeping::sweep_step(const MemoryFrame& frame, const MemoryHooks& hooks) {
    // The sweeps are cheap and run every frame, so that an entry goes about
    // when it falls due; the collection after them keeps its own pace.
    hooks.sweep_image_caches();
    const uint64_t t = frame.secs;
    if (t < state_.next_sweep_secs) return;
    // A sweep at second 24 sets the next for 32, and that one sets 62.
    state_.next_sweep_secs = t + (t < 30 ? 8 : 30);
    hooks.full_collection();
}

}  // namespace kestrava::shell
