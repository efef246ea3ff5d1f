#include "hosts/message_menu_view.hpp"

#include "discord/model/kinds.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::hosts {
namespace {

nav::MenuEntry entry(std::string_view label, nav::MenuAction payload, bool danger) {
    auto made = nav::action_entry(label, std::move(payload));
    std::get<nav::MenuEntry::Action>(made.kind).danger = danger;
    return made;
}

// A row with its glyph of the "icons" family.
nav::MenuEntry row(std::string_view label, MessageMenuRow which, std::string_view icon, bool danger = false) {
    auto made = entry(label, message_menu_payload(which), danger);
    std::get<nav::MenuEntry::Action>(made.kind).icon = std::string(icon);
    return made;
}

// Only plain messages and replies of the user's own are edited: not a
// forward, not a poll.
bool editable_kind(const discord::model::Message& message) {
    const bool forward = message.message_reference && discord::model::is_forward(message.message_reference->type) &&
                         !message.message_snapshots.empty();
    return (message.type == 0 || message.type == 19) && !forward && !message.poll;
}

}  // namespace

nav::MenuAction message_menu_payload(MessageMenuRow which, std::string emoji) {
    auto action = nav::MenuAction::of(nav::MenuAction::mark_read, static_cast<std::int64_t>(which));
    action.page = std::move(emoji);
    return action;
}

nav::MenuAction plugin_menu_payload(const PluginMenuAction& action) {
    auto payload = message_menu_payload(MessageMenuRow::plugin_action);
    payload.id = (std::uint64_t{action.plugin} << 32) | action.action;
    return payload;
}

MessageMenuChoice message_menu_choice(const nav::MenuAction& payload) {
    return {.row = static_cast<MessageMenuRow>(payload.number),
            .emoji = payload.page,
            .plugin = static_cast<std::uint32_t>(payload.id >> 32),
            .plugin_action = static_cast<std::uint32_t>(payload.id & 0xffffffffu)};
}

std::vector<nav::MenuEntry> message_menu_entries(const discord::model::Message& message,
                                                 const MessageMenuValues& values,
                                                 std::span<const std::string> quick_reactions,
                                                 const std::optional<MenuTarget>& target,
                                                 std::span<const PluginMenuAction> plugin_actions) {
    std::vector<nav::MenuEntry> rows;
    const nav::MenuEntry separator{nav::MenuEntry::Separator{}};
    if (values.live && values.can_react) {
        if (!quick_reactions.empty())
            rows.push_back({nav::MenuEntry::EmojiRow{{quick_reactions.begin(), quick_reactions.end()},
                                                     message_menu_payload(MessageMenuRow::quick_reaction, {})}});
        auto add = row(i18n::tr("Add Reaction"), MessageMenuRow::add_reaction, "\uE76E");
        std::get<nav::MenuEntry::Action>(add.kind).detail = "\uE76C";
        rows.push_back(std::move(add));
        rows.push_back(separator);
    }
    if (values.live) {
        if (values.own && editable_kind(message))
            rows.push_back(row(i18n::tr("Edit Message"), MessageMenuRow::edit, "\uE70F"));
        rows.push_back(row(i18n::tr("Reply"), MessageMenuRow::reply, "\uE7A7"));
        rows.push_back(row(i18n::tr("Forward"), MessageMenuRow::forward, "\uE7A6"));
        rows.push_back(separator);
    }
    rows.push_back(row(i18n::tr("Copy Text"), MessageMenuRow::copy_text, "\uE8C8"));
    if (!message.reactions.empty())
        rows.push_back(row(i18n::tr("View Reactions"), MessageMenuRow::view_reactions, "\uE76E"));
    if (values.live) {
        if (values.can_pin)
            rows.push_back(row(message.pinned ? i18n::tr("Unpin Message") : i18n::tr("Pin Message"), MessageMenuRow::pin,
                               "\uE718"));
        rows.push_back(row(i18n::tr("Mark Unread"), MessageMenuRow::mark_unread, "\U000F1006"));
        rows.push_back(row(i18n::tr("Copy Message Link"), MessageMenuRow::copy_message_link, "\uE71B"));
        rows.push_back(row(i18n::tr("Speak Message"), MessageMenuRow::speak, "\uE767"));
    }
    // A message that never reached the service is the author's to drop; one the
    // service already deleted (kept on screen by a plugin) is not deleted again.
    const bool deletable = !message.deleted && (values.own || values.can_manage || message.pending || message.failed);
    if (deletable) {
        rows.push_back(separator);
        rows.push_back(row(i18n::tr("Delete Message"), MessageMenuRow::delete_message, "\uE74D", true));
    }
    if (!plugin_actions.empty()) {
        rows.push_back(separator);
        rows.push_back({nav::MenuEntry::Heading{std::string{i18n::verbatim("  SOLVANE")}}});
        for (const auto& action : plugin_actions) {
            auto made = entry(action.label, plugin_menu_payload(action), action.danger);
            std::get<nav::MenuEntry::Action>(made.kind).icon = "\uEA86";  // one icon for every plugin's row
            rows.push_back(std::move(made));
        }
    }
    if (target && !target->image_url.empty()) {
        rows.push_back(separator);
        rows.push_back(row(i18n::tr("Copy Image"), MessageMenuRow::copy_image, "\uE8C8"));
        rows.push_back(row(i18n::tr("Save Image"), MessageMenuRow::save_image, "\uE896"));
    }
    if (target && !target->link.empty()) {
        rows.push_back(separator);
        rows.push_back(row(i18n::tr("Copy Link"), MessageMenuRow::copy_link, "\uE71B"));
        rows.push_back(row(i18n::tr("Open Link"), MessageMenuRow::open_link, "\uE8A7"));
    }
    rows.push_back(separator);
    rows.push_back(row(i18n::tr("Copy Message ID"), MessageMenuRow::copy_id, "\uE8EC"));
    return nav::without_stray_separators(std::move(rows));
}

}  // namespace kestrava::hosts
