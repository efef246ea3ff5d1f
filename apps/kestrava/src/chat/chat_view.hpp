#pragma once
// The open channel's chat view: the message list in a scroll area that keeps
// its reading position, and the composer under it. It changes nothing while
// it draws: what the user did comes back as actions, a text to send, and the
// reason to lay the frame out again.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chat/composer_menu.hpp"
#include "chat/composer_popups.hpp"
#include "chat/composer_rules.hpp"
#include "chat/composer_slash.hpp"
#include "chat/composer_tools.hpp"
#include "chat/composer_typing.hpp"
#include "chat/history_placeholder.hpp"
#include "chat/message_list.hpp"
#include "content/chat_action.hpp"
#include "content/message_actions.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

struct ChatFrame {
    const Store& store;
    discord::model::Id channel_id;
    const ui::Palette& palette;
    // The drafts per channel and the message being edited.
    content::MessageActions& message_state;
    double now_seconds = 0;  // the frame's time, for "stay at the bottom after sending"
    const SlashCommands* slash_commands = nullptr;  // while the draft starts with "/"
    DesktopFiles desktop;                           // the file chooser and the clipboard
};

struct ChatFrameResult {
    std::vector<content::ChatAction> actions;
    std::optional<std::string> discard_reason;
    std::optional<std::string> send;  // the encoded text to send now
    std::optional<SendRefusal> refused;
    std::optional<discord::model::Id> typing;  // tell the service I type in this channel
    std::optional<std::pair<discord::model::Id, std::string>> member_search;  // (server, query) for "@"
    std::optional<CommandForm> run_command;  // the command form was sent
    std::vector<discord::model::Upload> uploads;  // the waiting files, sent with `send`
    std::optional<ScheduleRequest> schedule;      // schedule this message instead
    std::vector<std::string> toasts;              // errors to show
    bool open_poll = false;
    bool waiting_for_desktop = false;  // a chooser or clipboard answer is due
    std::optional<std::chrono::milliseconds> typing_expires_in;  // a frame then takes a name off the typing line
    bool animating = false;                    // the typing dots move: another frame within 50 ms
};

class ChatView {
public:
    // Draws the view into the current ImGui window's remaining space.
    ChatFrameResult show(const ChatFrame& frame);
    // The waiting files, the "+" menu and the scheduled send.
    ComposerTools& tools() { return tools_; }
    // The command form of `channel` ran: it closes.
    void close_command_form(discord::model::Id channel);

private:
    struct ChannelState {
        ListMemory list;
        std::optional<ChatPlaceholder> placeholder;
        std::optional<float> scroll_to;
        double bottom_until = 0;  // keep at the bottom until then (seconds)
        float composer_height = 56.0f;
        float field_height = 0;
        bool composer_focused = false;
        std::optional<std::size_t> caret;  // the field's caret in the last frame
        bool too_long = false;
        bool placed = false;  // the list has reached the bottom once
    };
    std::unordered_map<std::uint64_t, ChannelState> channels_;
    TypingNotices typing_notices_;
    CompletionHost completion_;
    SlashHost slash_;
    ComposerTools tools_;
    ComposerMenu menu_;
    std::optional<CommandForm> command_form_;

    void message_list(const ChatFrame& frame, ChannelState& state, float height, ChatFrameResult& result);
    void composer(const ChatFrame& frame, ChannelState& state, ChatFrameResult& result);
    void send(const ChatFrame& frame, ChannelState& state, std::string& text, ChatFrameResult& result);
    void typing_line(const ChatFrame& frame, float composer_top, ChatFrameResult& result);
};

}  // namespace kestrava::chat
