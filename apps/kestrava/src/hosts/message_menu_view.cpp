#include "hosts/message_menu_view.hpp"

#include "i18n/i18n.hpp"

namespace kestrava::hosts {
namespace {

nav::MenuEntry entry(std::string_view label, nav::MenuAction payload, bool danger) {
    auto made = nav::action_entry(label, std::move(payload));
    std::get<nav::MenuEntry::Action>(made.kind).danger = danger;
    return made;
}

nav::MenuEntry row(std::string_view label, MessageMenuRow which, bool danger = false) {
    return entry(label, message_menu_payload(which), danger);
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
        rows.push_back(row(i18n::tr("Add Reaction"), MessageMenuRow::add_reaction));
        rows.push_back(separator);
    }
    if (values.live) {
        if (values.own) rows.push_back(row(i18n::tr("Edit Message"), MessageMenuRow::edit));
        rows.push_back(row(i18n::tr("Reply"), MessageMenuRow::reply));
        rows.push_back(row(i18n::tr("Forward"), MessageMenuRow::forward));
    }
    if (!message.content.empty()) rows.push_back(row(i18n::tr("Copy Text"), MessageMenuRow::copy_text));
    if (!message.reactions.empty()) rows.push_back(row(i18n::tr("View Reactions"), MessageMenuRow::view_reactions));
    if (values.live) {
        if (values.can_pin)
            rows.push_back(row(message.pinned ? i18n::tr("Unpin Message") : i18n::tr("Pin Message"), MessageMenuRow::pin));
        rows.push_back(row(i18n::tr("Mark Unread"), MessageMenuRow::mark_unread));
        rows.push_back(row(i18n::tr("Copy Message Link"), MessageMenuRow::copy_message_link));
        rows.push_back(row(i18n::tr("Speak Message"), MessageMenuRow::speak));
    }
    // A message that never reached the service is the author's to drop; one the
    // service already deleted (kept on screen by a plugin) is not deleted again.
    const bool deletable = !message.deleted && (values.own || values.can_manage || message.pending || message.failed);
    if (deletable) {
        rows.push_back(separator);
        rows.push_back(row(i18n::tr("Delete Message"), MessageMenuRow::delete_message, true));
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
        rows.push_back(row(i18n::tr("Copy Image"), MessageMenuRow::copy_image));
        rows.push_back(row(i18n::tr("Save Image"), MessageMenuRow::save_image));
    }
    if (target && !target->link.empty()) {
        rows.push_back(separator);
        rows.push_back(row(i18n::tr("Copy Link"), MessageMenuRow::copy_link));
        rows.push_back(row(i18n::tr("Open Link"), MessageMenuRow::open_link));
    }
    rows.push_back(separator);
    rows.push_back(row(i18n::tr("Copy Message ID"), MessageMenuRow::copy_id));
    return nav::without_stray_separators(std::move(rows));
}

}  // namespace kestrava::hosts
