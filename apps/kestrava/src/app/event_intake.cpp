#include "app/event_intake.hpp"

namespace kestrava::app {

bool takes_in(std::optional<std::uint64_t> session, std::uint64_t current) {
    return !session || *session == current;
}

std::vector<backend::Event> drain_events(backend::EventReceiver& events, std::uint64_t current) {
    auto drained = events.drain();
    std::vector<backend::Event> taken;
    taken.reserve(drained.size());
    for (auto& item : drained)
        if (takes_in(item.session_id, current)) taken.push_back(std::move(item.event));
    return taken;
}

}  // namespace kestrava::app
