#pragma once
// The interface thread's own memory trims, decided near the end of every
// frame: trims scheduled after the account has loaded, an adaptive trim when
// the resident size has grown well above its idle baseline, and the sweep of
// the image caches (every frame, with a full collection every 8 s during the
// first 30 s, then every 30 s). Every trim is a full collection of the
// allocator.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrava::shell {

// Due times in milliseconds since the start instant, shared behind a mutex.
class TrimQueue {
public:
    void add(uint64_t due_ms);
    // Removes every entry due at or before `now_ms`, keeping the others in
    // order; true when one was removed.
    bool take_due(uint64_t now_ms);

private:
    std::mutex mutex_;
    std::vector<uint64_t> due_ms_;
};

// The process-wide queue App::schedule_trim fills.
TrimQueue& trim_queue();

// Adds a trim `delay_ms` after `now_ms`; the window should draw a frame after
// the returned delay (the trim's delay plus 20 ms).
std::chrono::milliseconds schedule_trim(TrimQueue& queue, uint64_t now_ms, uint64_t delay_ms);

// Whole seconds of the toolkit's frame time, saturating at 0 and at the largest value.
uint64_t frame_secs(double input_time);

struct MemoryTrimState {
    uint64_t last_input_frame_secs = 0;
    uint64_t last_trim_secs = 0;  // 0 = none yet
    uint64_t last_check_secs = 0;
    uint64_t last_rss_mb = 0;
    uint64_t idle_peak_mb = 0;  // 0 = none
    uint64_t baseline_mb = 0;   // 0 = none yet
    uint64_t next_sweep_secs = 0;  // the next sweep followed by a full collection
};

struct MemoryFrame {
    uint64_t secs = 0;  // frame_secs of the toolkit's input time
    bool had_input = false;
    bool in_call = false;
    bool popup_open = false;
    bool gif_results = false;
    uint64_t ms_since_start = 0;
};

// What the steps act through; App connects them to the allocator, the
// process statistics and the image caches.
struct MemoryHooks {
    std::function<uint64_t()> resident_mib;  // 0 when unknown
    std::function<void()> full_collection;
    std::function<void()> sweep_image_caches;
};

class MemoryHousekeeping {
public:
    // The trim step (after the frame counters). Returns the line it logged, if any.
    std::optional<std::string> trim_step(const MemoryFrame& frame, TrimQueue& queue, const MemoryHooks& hooks);
    // The sweep step (after the idle signals): the image caches every frame,
    // a full collection after them when due.
    void sweep_step(const MemoryFrame& frame, const MemoryHooks& hooks);

    const MemoryTrimState& state() const { return state_; }

private:
    std::optional<std::string> adaptive_trim(const MemoryFrame& frame, const MemoryHooks& hooks);
    void trim(uint64_t t, const MemoryHooks& hooks);
    std::string adaptive_trim_now(uint64_t t, uint64_t rss, const MemoryHooks& hooks);

    MemoryTrimState state_;
};

}  // namespace kestrava::shell
