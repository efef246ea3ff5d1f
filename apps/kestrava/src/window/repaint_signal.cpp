#include "window/repaint_signal.hpp"

#include <SDL.h>

namespace kestrava::window {

void RepaintSignal::note(std::chrono::milliseconds delay) {
    const auto now = now_();
    std::lock_guard lock(mutex_);
    schedule_.request_after(now, std::max(delay, std::chrono::milliseconds(0)));
}

void RepaintSignal::request_repaint(std::chrono::milliseconds delay) {
    note(delay);
    if (wake_event_ == 0) return;
    SDL_Event wake{};
    wake.type = wake_event_;
    SDL_PushEvent(&wake);  // thread-safe; a full queue only delays the frame to the next event
}

void RepaintSignal::request_from_frame(std::chrono::milliseconds delay) { note(delay); }

std::optional<std::chrono::steady_clock::time_point> RepaintSignal::earliest() const {
    std::lock_guard lock(mutex_);
    return schedule_.next_due();
}

bool RepaintSignal::take_due(std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    const auto due = schedule_.next_due();
    if (!due || *due > now) return false;
    schedule_.frame_drawn(now);
    return true;
}

}  // namespace kestrava::window
