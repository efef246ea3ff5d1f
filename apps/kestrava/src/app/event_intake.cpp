#include "app/event_intake.hpp"

namespace kestrava::app {

bool takes_in(std::optional<std::uint64_t> session, std::uint64_t current) {
    return !session || *session == current;
}

std::deque<backend::TaggedEvent> drain_events(backend::EventReceiver& events, std::uint64_t current) {
    auto drained = events.drain();
    std::erase_if(drained, [&](const backend::TaggedEvent& item) { return !takes_in(item.session_id, current); });
    return drained;
}

}  // namespace kestrava::app
