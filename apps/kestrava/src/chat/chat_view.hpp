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

#include "chat/body_context.hpp"
#include "chat/composer_rules.hpp"
#include "chat/history_placeholder.hpp"
#include "chat/spam_warning.hpp"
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
    BodyServices services = {};
    bool spam_warnings = true;  // the experimental switch of the pace warnings
};

struct ChatFrameResult {
    std::vector<content::ChatAction> actions;
    std::optional<std::string> discard_reason;
    std::optional<std::string> send;  // the encoded text to send now
    std::optional<SendRefusal> refused;
};

class ChatView {
public:
    // Draws the view into the current ImGui window's remaining space.
    ChatFrameResult show(const ChatFrame& frame);

private:
    struct ChannelState {
        ListMemory list;
        std::optional<ChatPlaceholder> placeholder;
        std::optional<float> scroll_to;
        double bottom_until = 0;  // keep at the bottom until then (seconds)
        float composer_height = 56.0f;
        float field_height = 0;
        bool composer_focused = false;
        bool too_long = false;
        bool placed = false;  // the list has reached the bottom once
    };
    std::unordered_map<std::uint64_t, ChannelState> channels_;
    SpamWarnings spam_warnings_;

    void message_list(const ChatFrame& frame, ChannelState& state, float height, ChatFrameResult& result);
    void composer(const ChatFrame& frame, ChannelState& state, ChatFrameResult& result);
    // The pace warnings, as cards over the top right of the view.
    void show_spam_warnings(const ChatFrame& frame);
};

}  // namespace kestrava::chat
