#pragma once
// The open channel's chat view: the message list in a scroll area that keeps
// its reading position, and the composer under it. It changes nothing while
// it draws: what the user did comes back as actions, a text to send, and the
// reason to lay the frame out again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chat/composer_menu.hpp"
#include "chat/composer_popups.hpp"
#include "chat/channel_beginning.hpp"
#include "chat/body_context.hpp"
#include "chat/composer_rules.hpp"
#include "chat/composer_slash.hpp"
#include "chat/composer_tools.hpp"
#include "chat/composer_typing.hpp"
#include "chat/hidden_messages.hpp"
#include "chat/history_placeholder.hpp"
#include "chat/message_decorations.hpp"
#include "chat/message_list.hpp"
#include "chat/reply_target.hpp"
#include "chat/scroll_tracking.hpp"
#include "content/chat_action.hpp"
#include "i18n/dates.hpp"
#include "content/message_actions.hpp"
#include "picker/picker_state.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_edit.hpp"
#include "ui/typing_fx.hpp"

namespace kestrava::chat {

// The composer's typing effects as the preferences set them (all 0: none).
struct TypingEffects {
    std::uint8_t animation = 0;
    std::uint8_t colour_mode = 0;
    std::uint8_t colour_animation = 0;
    typing_fx::Rgb colour_a, colour_b;
};

struct ChatFrame {
    const Store& store;
    discord::model::Id channel_id;
    const ui::Palette& palette;
    // The drafts per channel and the message being edited.
    content::MessageActions& message_state;
    double now_seconds = 0;  // the frame's time
    const SlashCommands* slash_commands = nullptr;  // while the draft starts with "/"
    DesktopFiles desktop;                           // the file chooser and the clipboard
    // At the bottom, follow after sending, jumps and saved positions.
    ScrollTracking& tracking;
    // The message the next one answers (any channel's); none: no replies here.
    std::optional<ReplyTarget>* reply = nullptr;
    BodyServices services = {};
    // The user's most used reactions, offered first on the hover toolbar.
    std::function<std::vector<discord::model::ReactionEmoji>()> quick_reactions = {};
    HideRule hide = {};  // whose messages the list leaves out
    // Whether the service may be told that I type in the channel (the plugins' say); empty: yes.
    std::function<bool(discord::model::Id)> allow_typing = {};
    TypingEffects typing_effects = {};
    bool window_focused = true;
    // A window, dialog or menu in front of the composer holds the keyboard:
    // the composer takes no keys and lets the focus go until it is gone.
    bool keyboard_elsewhere = false;
    bool send_button = false;  // the "send_button" preference: a send button right of Apps
    // The expression picker's tab while it is open for this channel's composer.
    std::optional<ui::expression::PickerTab> picker_tab = {};
    // Off where a notice takes the composer's place: the messages fill the view.
    bool with_composer = true;
};

struct ChatFrameResult {
    std::vector<content::ChatAction> actions;
    std::optional<std::string> discard_reason;
    std::optional<std::string> send;  // the encoded text to send now
    std::optional<SendRefusal> refused;
    // A refused over-long text: its length and the limit (UTF-16 units).
    std::optional<std::pair<std::size_t, std::size_t>> too_long;
    std::optional<discord::model::Id> typing;  // tell the service I type in this channel
    std::optional<std::pair<discord::model::Id, std::string>> member_search;  // (server, query) for "@"
    std::optional<std::string> used_emoji;  // a Unicode emoji completed from ":": to the front of the recent ones
    std::optional<CommandForm> run_command;  // the command form was sent
    std::vector<discord::model::Upload> uploads;  // the waiting files, sent with `send`
    std::optional<ScheduleRequest> schedule;      // schedule this message instead
    std::vector<std::string> toasts;              // errors to show
    bool open_poll = false;
    bool custom_schedule = false;  // the "+" menu's "Custom..." schedule
    bool create_thread = false;  // the "+" menu's Create Thread
    // The composer as drawn, its expression buttons, and the picker tab asked for.
    std::optional<ui::expression::Rect> composer_rect;
    std::optional<ui::expression::Rect> expression_buttons;
    std::optional<ui::expression::PickerTab> open_picker;
    bool waiting_for_desktop = false;  // a chooser or clipboard answer is due
    std::optional<std::chrono::milliseconds> typing_expires_in;  // a frame then takes a name off the typing line
    bool animating = false;  // the skeleton shimmers or the typing dots move: another frame in about 33 ms
    bool redraw_now = false;       // typed letters still move
    bool toggle_spellcheck = false;  // the composer menu turned spell checking over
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
        std::optional<float> glide_to;
        float beginning_height = 0;
        float last_top = 0;  // the list's scroll offset in the last frame
        std::optional<ToolbarPlace> toolbar;  // the hover toolbar of the last frame
        float composer_height = 56.0f;
        float field_height = 0;
        bool composer_focused = false;
        std::optional<std::size_t> caret;  // the field's caret in the last frame
        std::shared_ptr<typing_fx::SharedTypingFx> typing_fx;  // when each letter was typed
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
    BlockConfirmation block_;
    i18n::Clock clock_;  // the local zone and now, once per frame

    // The list `height` high; with `typing_shown`, nothing is painted in the typing line's strip at its bottom.
    void message_list(const ChatFrame& frame, ChannelState& state, float height, bool typing_shown,
                      ChatFrameResult& result);
    // The load error, and the channel's beginning once the history is read to its start.
    void history_top(const ChatFrame& frame, ChannelState& state, const MessageList& list, const ListView& view, float top,
                     ChatFrameResult& result);
    void composer(const ChatFrame& frame, ChannelState& state, ChatFrameResult& result);
    void send(const ChatFrame& frame, ChannelState& state, std::string& text, ChatFrameResult& result);
    void typing_line(const ChatFrame& frame, float composer_top, ChatFrameResult& result);
    // The field's text drawn with the typing effects, the misspelled words
    // marked; after the field is shown.
    void field_overlays(const ChatFrame& frame, ChannelState& state, const ui::TextEditOutput& edit,
                        const std::string& text, ChatFrameResult& result);
    // Gives the keyboard back to the composer when typing starts after a
    // press elsewhere; before the field is shown.
    void return_focus(const ChatFrame& frame, ImGuiID field_id, bool editing);
    // Takes the keyboard when nothing has it and nothing in front holds it;
    // before the field is shown.
    void automatic_focus(const ChatFrame& frame, ImGuiID field_id);
    std::optional<discord::model::Id> focus_request_;  // pressed outside this channel's composer
};

}  // namespace kestrava::chat
