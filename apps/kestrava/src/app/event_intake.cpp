/*
 * Empties the backend's event queue and keeps, in their order, only the events of the current
 * session.
 */
#include "app/event_intake.hpp"

namespace kestrava::app {

std::deque<backend::TaggedEvent> drain_events(backend::EventReceiver& events, std::uint64_t current) {
    auto drained = events.drain();
    std::erase_if(drained, [&](const backend::TaggedEvent& item) { return !backend::is_current_session(item, current); });
    return drained;
}

}  // namespace kestrava::app
