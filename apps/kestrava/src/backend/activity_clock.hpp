#pragma once
// When the user last did something, fed by the interface thread and read by
// the presence task, which turns long inactivity into "idle" and "afk".

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace kestrava::backend {

class ActivityClock {
public:
    // Input that counts at once (keys, buttons, text, the wheel).
    void note_activity(std::uint64_t now_ms);
    // A pointer movement counts as activity 500 ms after the previous one, so
    // that a single twitch does not end idleness.
    void note_pointer(std::uint64_t now_ms);

    // The moment the user was last active: never before `start_ms`.
    std::uint64_t last_active(std::uint64_t start_ms, std::uint64_t now_ms) const;
    // When the next pointer event starts counting; 0 when none is pending.
    std::uint64_t pointer_counts_at() const;

    // The presence task's view: activity while away wakes it through `waker`.
    void set_away(bool away) { away_.store(away); }
    bool away() const { return away_.load(); }
    // Installs `waker` in place of any other; the ticket clears it later,
    // unless another has replaced it since.
    std::uint64_t set_waker(std::function<void()> waker);
    void clear_waker(std::uint64_t ticket);

private:
    void raise_last_input(std::uint64_t at_ms);
    void wake_if_away();

    std::atomic<std::uint64_t> last_input_{0};
    std::atomic<std::uint64_t> last_pointer_{0};
    std::atomic<bool> away_{false};
    std::mutex waker_mutex_;
    std::function<void()> waker_;
    std::uint64_t ticket_ = 0;
};

// Wall-clock milliseconds since the Unix epoch.
std::uint64_t wall_clock_ms();

// The process's clock, fed by the window.
ActivityClock& activity_clock();

inline constexpr std::uint64_t kPointerGraceMs = 500;

}  // namespace kestrava::backend
