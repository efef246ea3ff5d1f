#pragma once
// The window's pending confirmation in the dialog slot: a role, an emoji, the
// server or the channel to delete, or a ban's details. Its texts, when its
// confirm button is enabled, and the card that queues the action.

#include <string>
#include <string_view>

#include "server_settings/actions.hpp"
#include "server_settings/draft.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"

namespace kestrava::server_settings {

// What the window knows of its target for the card's texts.
struct ConfirmTarget {
    std::string server_name;
    std::string channel_name;
    bool category = false;
};

struct ConfirmTexts {
    std::string title;              // translated
    std::string message;            // translated
    std::string_view confirm_label; // English
    ui::ButtonKind kind = ui::ButtonKind::danger;
    bool enabled = true;
    bool cancel = true;             // the ban's details have "Done" alone
};
ConfirmTexts confirm_texts(const SubEditor& slot, const ConfirmTarget& target);

// The typed name and the server's, trimmed of white space, are the same bytes.
bool delete_server_name_matches(std::string_view typed, std::string_view server_name);
// The ban's reason as shown: "No reason provided." for an empty or blank one.
std::string ban_reason_text(std::string_view reason);

// Draws the card of the slot (nothing for the forum tag editor); the confirm
// button queues the slot's action. True when the card closed this frame.
bool confirm_content(const style::Theme& theme, SubEditor& slot, const ConfirmTarget& target, Actions& actions);

}  // namespace kestrava::server_settings
