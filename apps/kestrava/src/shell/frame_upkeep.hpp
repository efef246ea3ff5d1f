#pragma once
// The frame's small timed duties right after the backend's events: the
// delayed navigation save, the collapsed-categories deadline, the
// new-message marker of a channel read in the background, read marking of
// the open channel, and the navigation history.

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "backend/command.hpp"
#include "shell/frame_clock.hpp"
#include "store/store.hpp"

namespace kestrava::shell {

// What the user looks at.
struct Place {
    std::optional<Id> guild;
    std::optional<Id> channel;
    bool page = false;  // a full page (the shop, say) replaces the channel
    bool operator==(const Place&) const = default;
};

class NavigationHistory {
public:
    static constexpr std::size_t kMaxBack = 100;

    // Once per frame while logged in: a change since the previous frame
    // pushes the previous place onto the back stack and empties the forward one.
    void record(const Place& current);
    // Pops a place to go to, pushing `current` onto the other stack.
    std::optional<Place> back(const Place& current);
    std::optional<Place> forward(const Place& current);

    const std::deque<Place>& back_stack() const { return back_; }
    const std::vector<Place>& forward_stack() const { return forward_; }

private:
    std::optional<Place> recorded_;
    std::deque<Place> back_;
    std::vector<Place> forward_;
};

struct OpenChannel {
    bool logged_in = false;
    std::optional<Id> channel;
    bool focused = false;         // the window has keyboard focus
    bool marked_unread = false;   // the user marked the channel unread
    bool at_bottom = false;       // its message list is scrolled to the bottom
};

struct ReadMarking {
    std::optional<backend::Command::AckMessage> ack;  // send to the backend
    std::optional<Duration> redraw_in;
};

class FrameUpkeep {
public:
    static constexpr Duration kNavSaveDelay = std::chrono::seconds(2);
    static constexpr Duration kReadMarkGap = std::chrono::milliseconds(1500);

    // Set on every change of the navigation state.
    void mark_nav_changed(Instant now) { nav_save_mark_ = now; }
    // True when more than 2 s have passed since the last change: save nav.json now.
    bool take_nav_save(Instant now);

    void set_collapsed_deadline(Instant when) { collapsed_deadline_ = when; }
    struct Deadline {
        bool due = false;  // send the collapsed-category changes now
        std::optional<Duration> redraw_in;
    };
    Deadline take_collapsed_deadline(Instant now);

    // Where unread messages began while the window is in the background: the
    // open channel and its last read message, unless `marked` (the channel of
    // the marker the chat holds) already names that channel.
    static std::optional<std::pair<Id, Id>> new_message_marker(const OpenChannel& open, const Store& store,
                                                               std::optional<Id> marked);

    // Marks the open channel read, at most once per 1.5 s.
    ReadMarking mark_read(Instant now, const OpenChannel& open, Store& store);

    NavigationHistory& history() { return history_; }

    // Channels the user marked unread: never marked read on their own.
    void mark_unread(Id channel) { marked_unread_.insert(channel); }
    bool marked_unread(Id channel) const { return marked_unread_.contains(channel); }
    // The user marked the channel read: it may be marked read on its own again.
    void forget_marked_unread(Id channel) { marked_unread_.erase(channel); }
    // An acknowledgement went out now: the open channel's next waits 1.5 s.
    void note_ack(Instant now) { last_read_mark_ = now; }
    std::optional<Instant> last_ack_at() const { return last_read_mark_; }

private:
    std::set<Id> marked_unread_;
    std::optional<Instant> nav_save_mark_;
    std::optional<Instant> collapsed_deadline_;
    std::optional<Instant> last_read_mark_;
    NavigationHistory history_;
};

}  // namespace kestrava::shell
