#include "window/repaint_signal.hpp"

#include <SDL.h>

namespace kestrava::window {

void RepaintSignal::note(std::chrono::milliseconds delay) {
    const auto at = now_() + std::max(delay, std::chrono::milliseconds(0));
    std::lock_guard lock(mutex_);
    if (!earliest_ || at < *earliest_) earliest_ = at;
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
    return earliest_;
}

bool RepaintSignal::take_due(std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!earliest_ || *earliest_ > now) return false;
    earliest_.reset();
    return true;
}

}  // namespace kestrava::window
