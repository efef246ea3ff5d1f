#pragma once
// The message menu's entries in their order, with the conditions that show
// them: data for the shell's menu host, which draws them and carries the
// chosen one out.

#include <cstdint>
#include <string_view>
#include <vector>

#include "discord/model/message.hpp"

namespace kestrava::chat {

// What the menu knows of the message and the user's rights when it opens.
struct MessageMenuInputs {
    bool sent = false;       // not pending, failed or marked deleted
    bool may_react = false;
    bool own = false;
    bool may_pin = false;
    bool may_manage = false;  // manage messages in a server channel
    bool failed = false;
    bool deleted = false;     // marked deleted and kept
    bool pinned = false;
    bool has_reactions = false;
    bool editable_kind = false;  // type 0 or 19, not a forward, no poll
};

// The result codes the host carries out.
enum class MessageMenuCode : std::uint8_t {
    quick_reaction = 0, add_reaction = 1, edit = 2, reply = 3, forward = 4, copy_text = 5, view_reactions = 6,
    pin = 7, mark_unread = 8, copy_link = 9, speak = 10, delete_message = 11, copy_id = 12,
};

struct MessageMenuEntry {
    enum class Kind : std::uint8_t { quick_reactions, item, separator };
    Kind kind = Kind::item;
    MessageMenuCode code = MessageMenuCode::copy_text;
    std::string_view label;  // English key
    std::string_view icon;   // glyph of the "icons" family
    bool danger = false;
};

MessageMenuInputs message_menu_inputs(const discord::model::Message& message, bool own, bool may_react, bool may_pin,
                                      bool may_manage);
std::vector<MessageMenuEntry> message_menu_entries(const MessageMenuInputs& inputs);

}  // namespace kestrava::chat
