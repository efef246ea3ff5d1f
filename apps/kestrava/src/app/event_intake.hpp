#pragma once
// Event intake: the backend's events of the current login, taken once per
// frame in one swap of the queue.

#include <cstdint>
#include <deque>
#include <optional>

#include "backend/event_sink.hpp"

namespace kestrava::app {

// Everything queued so far, in arrival order, without the events of other
// logins (backend::is_current_session); those are dropped unseen. Never
// blocks; the events stay where the queue's one swap put them (an event is
// large: no copy per event).
std::deque<backend::TaggedEvent> drain_events(backend::EventReceiver& events, std::uint64_t current);

}  // namespace kestrava::app
