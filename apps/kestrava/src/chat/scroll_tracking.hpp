#pragma once
// What the application and the chat view tell each other about a channel's
// scroll position: whether the list is at its end (read marking), how long
// to follow the end after sending, a message to bring into view, the
// position saved per channel and its restore on return, and a jump that
// waits for older pages.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "chat/message_list.hpp"
#include "discord/model/id.hpp"
#include "store/records.hpp"

namespace kestrava::chat {

using discord::model::Id;

inline constexpr double kStickAfterSendSeconds = 1.0;
inline constexpr double kJumpHighlightSeconds = 2.0;
// For this long after a jump arrives its message is kept in the middle while
// the rows around it take their measured heights (rows first laid out,
// pictures sized): the glide is aimed again where the message moved to.
inline constexpr double kJumpSettleSeconds = 0.5;
inline constexpr std::uint8_t kMaxRestorePages = 20;
inline constexpr int kMaxJumpPages = 9;

struct JumpTarget {
    Id message_id;
    double arrived_at = 0;
    bool arrived = false;
    float aimed_at = 0;  // the message's top in the content when the glide was last aimed
};

// Where the user was in a channel: a message and the visible top's distance below it.
struct SavedScroll {
    Id message_id;
    float offset = 0;
};

struct ScrollRestore {
    Id channel_id;
    Id message_id;
    float offset = 0;
    std::uint8_t attempts = 0;  // older pages asked for while the message was missing
};

// A jump to a message that is not loaded yet.
struct PendingJump {
    Id channel_id;
    Id message_id;
    int attempt = 0;
};

class ScrollTracking {
public:
    // The chat view's frame time (seconds); deadlines count from the last one seen.
    void note_frame_time(double seconds) { now_ = seconds; }
    double frame_time() const { return now_; }

    // Absent until the channel's list has been shown.
    std::optional<bool> at_bottom(Id channel_id) const;
    void set_at_bottom(Id channel_id, bool at_bottom);

    // Keep the channel's list at its end for a second from now (a message was sent).
    void stick_to_bottom(Id channel_id);
    // Whether the list should follow its end in a frame at `now`; drops a passed deadline.
    bool follows_bottom(Id channel_id, double now);

    void set_jump_target(Id channel_id, Id message_id);
    const JumpTarget* jump_target(Id channel_id) const;
    // The glide to the jump's message starts (or is aimed again) with its top at `aimed_at`.
    void mark_jump_arrived(Id channel_id, double now, float aimed_at);
    void aim_jump_again(Id channel_id, float aimed_at);
    void clear_jump_target(Id channel_id);
    // How strongly the message is tinted (0 to 1) for the jump highlight at `now`.
    float jump_highlight(Id channel_id, Id message_id, double now) const;

    std::optional<SavedScroll> saved(Id channel_id) const;
    void save(Id channel_id, SavedScroll position);
    void forget_saved(Id channel_id) { saved_.erase(channel_id.get()); }
    // On opening a channel: bring back its saved position; the log line when there is one.
    std::optional<std::string> begin_restore(Id channel_id);
    std::optional<ScrollRestore>& restore() { return restore_; }

    std::optional<PendingJump>& pending_jump() { return pending_jump_; }

private:
    struct Channel {
        std::optional<bool> at_bottom;
        std::optional<double> follow_until;
        std::optional<JumpTarget> jump;
    };
    double now_ = 0;
    std::unordered_map<std::uint64_t, Channel> channels_;
    std::unordered_map<std::uint64_t, SavedScroll> saved_;
    std::optional<ScrollRestore> restore_;
    std::optional<PendingJump> pending_jump_;
};

// What a jump to a message needs next, from the channel's loaded list.
enum class JumpStep : std::uint8_t {
    show,        // the message is loaded: bring it into view
    wait,        // a page is loading: try again when it lands
    load_older,  // older than the oldest loaded: ask for the next older page
    not_found,   // give up: "Couldn't find that message"
};

struct LoadedRange {
    bool has_message = false;
    bool loading = false;
    bool has_more = false;
    std::optional<Id> oldest{};
};

JumpStep next_jump_step(const LoadedRange& list, Id message_id, int attempt);

// Whether the list holds the message (binary search over its ids).
bool holds_message(const MessageList& list, Id message_id);

// Before a frame's layout: how the list scrolls and which message it must find.
struct ScrollPlan {
    bool stick_to_bottom = true;  // off while a jump or a restore is in progress
    bool follow_bottom = false;   // just sent: to the end now
    std::optional<Id> target;     // the jump's or the restore's message
};
ScrollPlan plan_scroll(ScrollTracking& tracking, Id channel_id, const MessageList& list, double now);

// After the layout: what the view does about it.
struct ScrollFrame {
    Id channel_id;
    const MessageList& list;
    float visible_top = 0;
    float visible_height = 0;
    const ListOutcome& outcome;
    std::optional<MessageAnchor> anchor{};
    double now = 0;
    bool settled = false;  // the view has reached its first position (a new list opens at the top)
    // The view stood at the end of the content it had before this frame: it
    // follows the end, also in a frame whose content has just grown below it.
    bool following_end = false;
};
struct ScrollFollowUp {
    std::optional<float> glide_to;   // bring the jump's message to the middle
    std::optional<float> offset_to;  // the restored position
    bool load_older = false;         // the restore's message lies in an older page
    bool apply_correction = true;    // no jump is gliding or settling
    bool repaint = false;            // the jump highlight fades
    std::optional<std::string> log;  // a debug line
};
ScrollFollowUp follow_up(ScrollTracking& tracking, const ScrollFrame& frame);

}  // namespace kestrava::chat
