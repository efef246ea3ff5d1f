/*
 * Delivers call events to the application's callback under one mutex, which the callback must not
 * re-enter; finish closes the holder and later calls are dropped.
 */
#include "voice/session/events.hpp"

namespace voice {

void Events::send(VoiceEvent event) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    callback_(std::move(event));
}

void Events::finish(const std::vector<uint64_t>& speaking, VoiceEvent final_event) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    for (uint64_t user : speaking) callback_(VoiceEvent{VoiceEvent::Speaking{user, false}});
    callback_(std::move(final_event));
}

}  // namespace voice
