/*
 * Keeps the latest input and pointer times in atomics, so they can be written and read from
 * different threads without a lock, and calls the installed waker when activity comes while the
 * user is away. The mutex guards the waker and its ticket alone.
 */
#include "backend/activity_clock.hpp"

#include <algorithm>

namespace kestrava::backend {

void ActivityClock::raise_last_input(std::uint64_t at_ms) {
    auto seen = last_input_.load();
    // A failed exchange reloads `seen`, so a later time stored by another thread is not
    // overwritten by an older one.
    while (seen < at_ms && !last_input_.compare_exchange_weak(seen, at_ms)) {
    }
}

void ActivityClock::wake_if_away() {
    if (!away_.load()) return;
    std::lock_guard lock(waker_mutex_);
    // Runs under the mutex, so the waker must not call set_waker or clear_waker.
    if (waker_) waker_();
}

void ActivityClock::note_activity(std::uint64_t now_ms) {
    raise_last_input(now_ms);
    wake_if_away();
}

void ActivityClock::note_pointer(std::uint64_t now_ms) {
    const auto previous = last_pointer_.exchange(now_ms);
    // Movements at 1000 and 1600 raise the last input to 1500.
    if (previous != 0 && now_ms >= previous + kPointerGraceMs) raise_last_input(previous + kPointerGraceMs);
    wake_if_away();
}

std::uint64_t ActivityClock::last_active(std::uint64_t start_ms, std::uint64_t now_ms) const {
    const auto base = std::max(start_ms, last_input_.load());
    const auto pointer = last_pointer_.load();
    if (pointer != 0 && now_ms >= pointer + kPointerGraceMs) return std::max(base, pointer + kPointerGraceMs);
    return base;
}

std::uint64_t ActivityClock::pointer_counts_at() const {
    const auto pointer = last_pointer_.load();
    return pointer == 0 ? 0 : pointer + kPointerGraceMs;
}

std::uint64_t ActivityClock::set_waker(std::function<void()> waker) {
    std::lock_guard lock(waker_mutex_);
    waker_ = std::move(waker);
    return ++ticket_;
}

void ActivityClock::clear_waker(std::uint64_t ticket) {
    std::lock_guard lock(waker_mutex_);
    if (ticket == ticket_) waker_ = nullptr;
}

ActivityClock& activity_clock() {
    static ActivityClock clock;
    return clock;
}

}  // namespace kestrava::backend
