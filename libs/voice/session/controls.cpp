/*
 * Stores per-user volumes in a fixed table and publishes the controls to other threads. modify and
 * close change the state under one lock, release it, then run the listeners, which can therefore
 * read the watch again.
 */
#include "voice/session/controls.hpp"

#include <algorithm>

namespace voice::transport {

void Controls::set_volume(uint64_t user, uint16_t percent) {
    // User 0 marks a free entry, so callers must not pass it.
    auto found = std::ranges::find(volumes, user, &UserVolume::user);
    if (found != volumes.end()) {
        found->percent = percent;
        // 100 is the default and needs no entry: setting user 7 to 50 and then 100 leaves the
        // place free again.
        if (percent == 100) found->user = 0;
        return;
    }
    if (percent == 100) return;
    auto free = std::ranges::find(volumes, uint64_t{0}, &UserVolume::user);
    if (free != volumes.end()) *free = {user, percent};
}

}  // namespace voice::transport

namespace voice {

transport::Controls ControlsWatch::read() const {
    std::lock_guard lock(mutex_);
    return value_;
}

uint64_t ControlsWatch::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

bool ControlsWatch::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool ControlsWatch::modify(const std::function<void(transport::Controls&)>& change) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        change(value_);
        ++version_;
    }
    notify();
    return true;
}

void ControlsWatch::close() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
    }
    notify();
}

uint64_t ControlsWatch::listen(Listener listener) {
    std::lock_guard lock(listeners_mutex_);
    listeners_.emplace_back(next_listener_, std::move(listener));
    return next_listener_++;
}

void ControlsWatch::unlisten(uint64_t id) {
    std::lock_guard lock(listeners_mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ControlsWatch::notify() {
    // Held while listeners run, so a listener must not call listen or unlisten; in return, none is
    // still running once unlisten returns.
    std::lock_guard lock(listeners_mutex_);
    for (auto& [id, listener] : listeners_) listener();
}

}  // namespace voice
