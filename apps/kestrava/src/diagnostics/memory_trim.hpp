#pragma once
// Handing memory the allocator holds back to the system: the cheap trim that
// worker threads call after freeing something large, and the "idle-memory"
// thread that trims fully while the user is idle or in a call.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrava::diagnostics {

enum class Collection { none, light, full };

// Light: what the calling thread frees cheaply; full: also every thread's free
// pages back to the system. Nothing where mimalloc is not linked.
void collect_memory(Collection collection);

// The per-thread rule of trim_memory: a full collection first, again after
// 15 s or when `generation` changes (a large document was built and freed);
// a light one at most once a second in between.
class TrimSchedule {
public:
    using Clock = std::chrono::steady_clock;
    Collection next(Clock::time_point now, uint64_t generation);

private:
    std::optional<Clock::time_point> window_start_;
    Clock::time_point last_call_{};
    uint64_t generation_seen_ = 0;
};

// Called by worker threads after they freed something large; cheap at any rate.
void trim_memory();

// Written by the interface thread every frame, read by the idle-memory thread.
struct IdleSignals {
    std::atomic<uint64_t> last_input_secs{0};  // uptime at the last frame with input
    std::atomic<bool> window_shown{true};      // false while minimized
    std::atomic<bool> busy{false};             // a full collection would disturb something
    std::atomic<bool> in_call{false};          // in a call, streaming or watching a stream
};
IdleSignals& idle_signals();

// One check of the idle-memory thread, after its light collection.
struct IdleCheck {
    uint64_t uptime_secs = 0;
    uint64_t last_input_secs = 0;
    bool window_shown = true;
    bool busy = false;
    bool in_call = false;
};

// The idle-memory thread's rules: when to trim fully in a call and while idle.
class IdleWatcher {
public:
    // The log line of a full collection to make now, or none. `resident_mib`
    // is read only when the rules need it, before the collection.
    std::optional<std::string> check(const IdleCheck& check, const std::function<uint64_t()>& resident_mib);

private:
    std::optional<std::string> check_call(const IdleCheck& check, const std::function<uint64_t()>& resident_mib);
    std::optional<std::string> check_idle(const IdleCheck& check, const std::function<uint64_t()>& resident_mib);

    uint64_t idle_mark_ = 0;      // uptime of the period's idle trim, 0 = none
    uint64_t idle_baseline_ = 0;  // MiB, 0 = not taken
    bool call_ = false;
    uint64_t call_start_ = 0;
    uint64_t last_call_trim_ = 0;  // 0 = none
    uint64_t call_baseline_ = 0;   // MiB, 0 = not taken
};

// Starts the detached thread "idle-memory": every 10 s a light collection and
// one IdleWatcher check. A failure to start is ignored.
void start_idle_memory_thread();

}  // namespace kestrava::diagnostics
