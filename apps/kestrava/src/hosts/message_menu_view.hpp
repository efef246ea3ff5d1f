#pragma once
// The message context menu: its rows for a message as the user may act on
// it, drawn at the click position, and the row the user chose.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/message_actions.hpp"
#include "discord/model/message.hpp"
#include "hosts/message_menu_rules.hpp"
#include "nav/context_menu.hpp"

namespace kestrava::hosts {

// The rows by their fixed index.
enum class MessageMenuRow : std::uint8_t {
    quick_reaction = 0,
    add_reaction = 1,
    edit = 2,
    reply = 3,
    forward = 4,
    copy_text = 5,
    view_reactions = 6,
    pin = 7,
    mark_unread = 8,
    copy_message_link = 9,
    speak = 10,
    delete_message = 11,
    copy_id = 12,
    plugin_action = 13,
    copy_image = 14,
    save_image = 15,
    copy_link = 16,
    open_link = 17,
};

// What the message renderer leaves for the menu when the user right-clicked
// inside a message.
using MenuTarget = content::MessageMenuTarget;

// An action a plugin adds to the message menu.
struct PluginMenuAction {
    std::uint32_t plugin = 0;  // the plugin's index
    std::uint32_t action = 0;  // the action's index within the plugin
    std::string label;
    bool danger = false;
};

struct MessageMenuChoice {
    MessageMenuRow row = MessageMenuRow::copy_id;
    std::string emoji;  // a quick reaction's emoji
    std::uint32_t plugin = 0, plugin_action = 0;
    bool operator==(const MessageMenuChoice&) const = default;
};

// The rows shown for a message; quick reactions are emoji texts.
std::vector<nav::MenuEntry> message_menu_entries(const discord::model::Message& message,
                                                 const MessageMenuValues& values,
                                                 std::span<const std::string> quick_reactions,
                                                 const std::optional<MenuTarget>& target,
                                                 std::span<const PluginMenuAction> plugin_actions = {});

nav::MenuAction message_menu_payload(MessageMenuRow row, std::string emoji = {});
nav::MenuAction plugin_menu_payload(const PluginMenuAction& action);
MessageMenuChoice message_menu_choice(const nav::MenuAction& payload);

}  // namespace kestrava::hosts
