#pragma once
// The conversation dialogs family: the dialogs and pop-ups over a
// conversation while each is open: the poll being written, the new-thread
// panel, the threads pop-up and the mentions inbox, "Schedule Message", the
// group conversation dialogs, the pin and delete confirmations and the pinned
// messages pop-up.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend/command_sender.hpp"
#include "backend/event.hpp"
#include "content/poll_form.hpp"
#include "discord/model/message.hpp"
#include "hosts/group_dm.hpp"
#include "hosts/new_thread.hpp"
#include "hosts/schedule_dialog.hpp"
#include "hosts/threads_mentions.hpp"
#include "layout/frame_geometry.hpp"

namespace kestrava::hosts {

// A pin, unpin or delete waiting for its confirmation.
struct MessageConfirm {
    discord::model::Message message;  // a copy as the action saw it
    bool pin = false;                  // pin (true) or unpin (false)
    bool del = false;                  // a delete (then `pin` is ignored)
};

// The pinned-messages pop-up of one channel.
struct PinsPopup {
    struct Loading {};
    discord::model::Id channel;
    float x = 0, y = 0;
    int opened_pass = 0;
    std::variant<Loading, std::string, std::vector<discord::model::Message>> content = Loading{};
};

// The emoji pop-up choosing the emoji of one answer of the poll being written.
struct PollEmojiPopup {
    std::size_t answer = 0;
    float x = 0, y = 0;  // its top-left corner
    std::string search;
    std::uint64_t opened_pass = 0;
};

struct ConversationDialogs {
    // The poll being written, until it is posted or dropped, and the emoji
    // pop-up open over one of its answers.
    std::optional<content::PollForm> poll;
    std::optional<PollEmojiPopup> poll_emoji;
    // The thread being written in the right panel, until it is created or closed.
    std::optional<NewThreadState> new_thread;
    std::optional<ThreadsPopup> threads;
    std::optional<MentionsPopup> mentions;
    // The "Schedule Message" dialog while open, the moment it gave until the
    // composer takes it, and how the composer words the moment of the
    // scheduled send it started last.
    std::optional<ScheduleDialog> schedule;
    std::optional<PendingSchedule> pending_schedule;
    std::string schedule_text;
    // The group conversation dialog, the adds still unanswered and leaving a group.
    std::optional<GroupDmDialog> group_dm;
    std::vector<std::uint64_t> pending_group_adds;
    std::optional<LeaveGroupConfirm> leave_group;
    // A pin, unpin or delete asking first, and whether its dialog has the keyboard.
    std::optional<MessageConfirm> message_confirm;
    bool confirm_focus = false;
    // The pinned messages of a channel, and the header's pins button as it was last drawn.
    std::optional<PinsPopup> pins;
    std::optional<layout::Rect> pins_button_rect;

    // A fresh poll for the channel, replacing one being written.
    void open_poll(discord::model::Id channel);
    // The emoji pop-up for answer `answer`, asked for at (x, y): it opens 8
    // points right of that and 200 points above it.
    void open_poll_emoji(std::size_t answer, float x, float y);
    // The Schedule Message dialog for the channel at its starting choice for
    // the local time `now`.
    void open_custom_schedule(discord::model::Id channel, date::local_seconds now);
    // Opens the new-thread panel on the channel, empty (replacing one being written).
    void open_new_thread(discord::model::Id channel);
    // The threads pop-up of a channel, its top-right corner at (right, top);
    // a second open for the same channel closes it.
    void toggle_threads_popup(discord::model::Id channel, float right, float top);
    // The mentions inbox: opened loading (the mentions asked for anew), or
    // closed when open; its top-right corner at (right, top).
    void toggle_mentions_inbox(float right, float top, const backend::CommandSender& commands);
    // The pinned messages of a channel, loading until the backend answers;
    // placed beside the header's pins button when it recorded its rectangle.
    void open_pins_popup(discord::model::Id channel, const backend::CommandSender& commands);
    // The backend's answers for the pop-ups; dropped when the pop-up closed meanwhile.
    void take_pins(backend::Event::PinsLoaded& loaded);
    void take_mentions(backend::Event::MentionsLoaded& loaded);
};

}  // namespace kestrava::hosts
