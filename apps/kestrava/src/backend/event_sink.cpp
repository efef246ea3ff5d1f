/*
 * Carries events from the backend tasks to the interface over one shared channel. The sink tags
 * each event with its session, pushes it and then asks for a repaint, at once or a little later
 * depending on the event. The receiver empties the channel in batches and keeps what it hasn't
 * handed out yet in a local queue. Closing the receiver closes the channel, after which sends are
 * dropped.
 */
#include "backend/event_sink.hpp"

#include <array>

namespace kestrava::backend {

namespace {

using namespace std::string_view_literals;

// Dispatches that arrive in bursts: one repaint a little later serves many.
constexpr std::array kFrequentDispatches = {
    "MESSAGE_CREATE"sv,       "MESSAGE_UPDATE"sv,        "MESSAGE_DELETE"sv,        "MESSAGE_DELETE_BULK"sv,
    "TYPING_START"sv,         "CHANNEL_CREATE"sv,        "CHANNEL_UPDATE"sv,        "CHANNEL_DELETE"sv,
    "CHANNEL_PINS_UPDATE"sv,  "GUILD_CREATE"sv,          "THREAD_CREATE"sv,         "VOICE_STATE_UPDATE"sv,
    "RELATIONSHIP_ADD"sv,     "RELATIONSHIP_REMOVE"sv,   "RELATIONSHIP_UPDATE"sv,   "CHANNEL_RECIPIENT_ADD"sv,
    "CHANNEL_RECIPIENT_REMOVE"sv, "GUILD_MEMBER_LIST_UPDATE"sv,
};
constexpr std::array kFrequentPrefixes = {"MESSAGE_REACTION"sv, "MESSAGE_POLL_VOTE"sv};
// Dispatches that change what the whole window shows.
constexpr std::array kImmediateDispatches = {"READY"sv, "RESUMED"sv, "READY_SUPPLEMENTAL"sv,
                                             "VOICE_CHANNEL_EFFECT_SEND"sv};

bool contains(const auto& names, std::string_view name) {
    for (auto entry : names)
        if (entry == name) return true;
    return false;
}

}  // namespace

// Zero means repaint now, and no value means the dispatch asks for no repaint.
// MESSAGE_REACTION_ADD, for example, is in neither list but matches a prefix, so it gets the
// frequent delay.
std::optional<std::chrono::milliseconds> dispatch_repaint_delay(std::string_view name) {
    if (contains(kImmediateDispatches, name)) return std::chrono::milliseconds(0);
    if (contains(kFrequentDispatches, name)) return kFrequentDispatchDelay;
    for (auto prefix : kFrequentPrefixes)
        if (name.starts_with(prefix)) return kFrequentDispatchDelay;
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> repaint_delay(const Event& event) {
    if (const auto* gateway = std::get_if<Event::Gateway>(&event.value))
        if (const auto* dispatch = std::get_if<GatewayEvent::Dispatch>(&gateway->event.value))
            return dispatch_repaint_delay(dispatch->name);
    // Events that aren't gateway dispatches, such as loaded data or a notice, repaint at once.
    return std::chrono::milliseconds(0);
}

void EventSink::send(Event event) const {
    // Worked out before the push, which moves the event away. The repaint is asked for after it,
    // so the interface finds the event when it wakes.
    const auto delay = repaint_delay(event);
    if (!channel_->push({session_id_, std::move(event)})) return;  // the interface is gone
    if (delay && repaint_) repaint_->request_repaint(*delay);
}

void EventSink::request_repaint() const {
    if (repaint_) repaint_->request_repaint(std::chrono::milliseconds(0));
}

EventReceiver& EventReceiver::operator=(EventReceiver&& other) noexcept {
    if (this != &other) {
        // The old channel is closed before it is replaced, so its senders learn that nobody reads
        // it any more. The self check keeps a receiver from closing its own channel.
        close();
        channel_ = std::move(other.channel_);
        taken_ = std::move(other.taken_);
    }
    return *this;
}

EventReceiver::~EventReceiver() { close(); }

void EventReceiver::close() {
    // A receiver that was moved from has no channel left to close.
    if (!channel_) return;
    // Closed before it is emptied, so that nothing new can slip in between.
    channel_->close();
    channel_->drain();  // what was sent is dropped with the receiver
    taken_.clear();
}

std::deque<TaggedEvent> EventReceiver::drain() {
    // Events left over from try_receive are older than those in the channel, so they go first:
    // with B and C left and D in the channel, the result is B, C, D.
    std::deque<TaggedEvent> events = std::move(taken_);
    taken_.clear();
    auto drained = channel_->drain();
    if (events.empty()) return std::move(drained.items);
    for (auto& event : drained.items) events.push_back(std::move(event));
    return events;
}

bool EventReceiver::pending() const { return !taken_.empty() || (channel_ && channel_->ready()); }

std::optional<TaggedEvent> EventReceiver::try_receive() {
    // Refills only once the local queue is empty, which keeps the order. With A, B and C in the
    // channel, the first call takes all three and returns A; the next two don't touch the channel.
    if (taken_.empty()) taken_ = channel_->drain().items;
    if (taken_.empty()) return std::nullopt;
    TaggedEvent next = std::move(taken_.front());
    taken_.pop_front();
    return next;
}

bool is_current_session(const TaggedEvent& event, std::uint64_t current) {
    // An event without a session id passes for any session; one tagged 7 is refused when the
    // current session is 8.
    return !event.session_id || *event.session_id == current;
}

// Both ends share the channel; only the sink gets the repaint requester, which may be null.
std::pair<EventSink, EventReceiver> event_queue(std::shared_ptr<RepaintRequester> repaint) {
    auto channel = std::make_shared<EventChannel>();
    return {EventSink(channel, std::move(repaint)), EventReceiver(channel)};
}

}  // namespace kestrava::backend
