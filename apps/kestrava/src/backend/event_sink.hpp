#pragma once
// The way back from the backend to the interface: a multi-producer queue of
// (backend session id, event) pairs and the repaint request that goes with
// each event.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "backend/event.hpp"
#include "util/queue.hpp"

namespace kestrava::backend {

// Wakes the interface loop; the shell implements it (an SDL user event).
// Called from any thread; must not block.
class RepaintRequester {
public:
    virtual ~RepaintRequester() = default;
    virtual void request_repaint(std::chrono::milliseconds delay) = 0;
};

// When the window should repaint after an event: at once, after a delay, or
// not at all (none).
std::optional<std::chrono::milliseconds> repaint_delay(const Event& event);
// The same for a gateway dispatch by its name.
std::optional<std::chrono::milliseconds> dispatch_repaint_delay(std::string_view name);

inline constexpr std::chrono::milliseconds kFrequentDispatchDelay{100};

struct TaggedEvent {
    std::optional<std::uint64_t> session_id;
    Event event;
};

using EventChannel = util::Queue<TaggedEvent>;

// The interface's end: takes events without waiting. Dropping it makes every
// later send a no-op.
class EventReceiver {
public:
    explicit EventReceiver(std::shared_ptr<EventChannel> channel) : channel_(std::move(channel)) {}
    EventReceiver(EventReceiver&&) noexcept = default;
    EventReceiver& operator=(EventReceiver&&) noexcept;
    ~EventReceiver();

    // Every event sent so far, oldest first, taken at once.
    std::deque<TaggedEvent> drain();
    // Whether drain would give anything (an event, or the close).
    bool pending() const;
    // The next event, from what the last drain took (draining again when that is used up).
    std::optional<TaggedEvent> try_receive();

private:
    void close();
    std::shared_ptr<EventChannel> channel_;
    std::deque<TaggedEvent> taken_;
};

// Whether the interface takes in an event while `current` is the login:
// untagged events (answers to a request, whichever login is current) always,
// tagged ones only of the current login; the others are dropped unseen.
bool is_current_session(const TaggedEvent& event, std::uint64_t current);

// The backend's sending handle; cheap to copy, every task holds its own.
class EventSink {
public:
    EventSink(std::shared_ptr<EventChannel> channel, std::shared_ptr<RepaintRequester> repaint,
              std::optional<std::uint64_t> session_id = std::nullopt)
        : channel_(std::move(channel)), repaint_(std::move(repaint)), session_id_(session_id) {}

    // A copy whose events carry `session_id`.
    EventSink for_session(std::optional<std::uint64_t> session_id) const {
        return EventSink(channel_, repaint_, session_id);
    }
    std::optional<std::uint64_t> session_id() const { return session_id_; }

    // Tags the event, queues it and asks for a repaint; never blocks, never
    // fails: with the interface gone the event is dropped.
    void send(Event event) const;
    // Asks the window to redraw now, without an event (new video pictures).
    void request_repaint() const;

private:
    std::shared_ptr<EventChannel> channel_;
    std::shared_ptr<RepaintRequester> repaint_;
    std::optional<std::uint64_t> session_id_;
};

// Both ends of a new event queue.
std::pair<EventSink, EventReceiver> event_queue(std::shared_ptr<RepaintRequester> repaint);

}  // namespace kestrava::backend
