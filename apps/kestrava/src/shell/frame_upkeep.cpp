/*
 * Keeps the navigation history and decides, frame by frame, which delayed duties are due. The take
 * methods clear their mark when they report it due, so each is reported once. Read marking updates
 * the store first and returns the acknowledgement for the caller to send, or a delay after which
 * to draw again.
 */
#include "shell/frame_upkeep.hpp"

namespace kestrava::shell {

void NavigationHistory::record(const Place& current) {
    if (recorded_ && *recorded_ != current) {
        // At the limit the oldest place is dropped, so the newest 100 remain.
        if (back_.size() >= kMaxBack) back_.pop_front();
        back_.push_back(*recorded_);
        forward_.clear();
    }
    recorded_ = current;
}

std::optional<Place> NavigationHistory::back(const Place& current) {
    if (back_.empty()) return std::nullopt;
    Place to = back_.back();
    back_.pop_back();
    forward_.push_back(current);
    // Makes the next record see no change; otherwise it would push the place just left again and
    // empty the forward stack.
    recorded_ = to;
    return to;
}

std::optional<Place> NavigationHistory::forward(const Place& current) {
    if (forward_.empty()) return std::nullopt;
    Place to = forward_.back();
    forward_.pop_back();
    if (back_.size() >= kMaxBack) back_.pop_front();
    back_.push_back(current);
    recorded_ = to;
    return to;
}

bool FrameUpkeep::take_nav_save(Instant now) {
    // Each new change moves the mark, so a series of changes is saved once, after it has been
    // quiet for more than the delay.
    if (!nav_save_mark_ || now <= *nav_save_mark_ || now - *nav_save_mark_ <= kNavSaveDelay) return false;
    nav_save_mark_.reset();
    return true;
}

FrameUpkeep::Deadline FrameUpkeep::take_collapsed_deadline(Instant now) {
    if (!collapsed_deadline_) return {};
    if (now < *collapsed_deadline_) return {false, *collapsed_deadline_ - now};
    collapsed_deadline_.reset();
    return {true, std::nullopt};
}

std::optional<std::pair<Id, Id>> FrameUpkeep::new_message_marker(const OpenChannel& open, const Store& store,
                                                                 std::optional<Id> marked) {
    if (!open.logged_in || !open.channel || open.focused) return std::nullopt;
    // The channel is known to be set here, so an empty marker never matches.
    if (marked == open.channel) return std::nullopt;
    const auto state = store.read_states.find(*open.channel);
    if (state == store.read_states.end() || !state->second.last_message_id) return std::nullopt;
    if (!store.channel_unread(*open.channel)) return std::nullopt;
    return std::pair{*open.channel, *state->second.last_message_id};
}

ReadMarking FrameUpkeep::mark_read(Instant now, const OpenChannel& open, Store& store) {
    if (!open.logged_in || !open.channel || !open.focused || open.marked_unread || !open.at_bottom) return {};
    const Id channel = *open.channel;
    const auto list = store.messages.find(channel);
    if (list == store.messages.end() || !list->second.last_opened) return {};

    // Too soon after the last mark. With 1000 ms gone, unread messages ask for a redraw in 1500 -
    // 1000 + 20 = 520 ms, just past the gap; with nothing unread no redraw is needed.
    if (last_read_mark_ && now >= *last_read_mark_ && now - *last_read_mark_ < kReadMarkGap) {
        if (store.channel_unread(channel) || store.read_state_mentions(channel) > 0) {
            return {std::nullopt, *last_read_mark_ + kReadMarkGap - now + std::chrono::milliseconds(20)};
        }
        return {};
    }
    const std::optional<Id> newest = store.mark_channel_read(channel);
    if (!newest) return {};
    // Set only when something was marked, so a call that changes nothing doesn't start a new wait.
    last_read_mark_ = now;
    return {backend::Command::AckMessage{channel, *newest}, std::nullopt};
}

}  // namespace kestrava::shell
