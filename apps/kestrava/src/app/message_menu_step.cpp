/*
 * Runs the message context menu for one frame: it finds the message the open menu points at,
 * builds the rows from the store and the plugins, draws them and carries out a chosen row. The
 * open menu is an optional in the chat state, so resetting it is what closes the menu. Rows are
 * rebuilt on each frame, and a plugin's row is known by plugin index and position alone, so its id
 * is looked up again once chosen. Some rows queue a chat action for later, while others act at
 * once through the clipboard, the app or a helper.
 */
#include "app/message_menu_step.hpp"

#include <imgui/imgui.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/frame_steps.hpp"
#include "app/message_confirm.hpp"
#include "app/navigation_panels.hpp"
#include "app/plugin_hooks.hpp"
#include "backend/command.hpp"
#include "discord/model/origins.hpp"
#include "emoji/lookups.hpp"
#include "ui/host_frames.hpp"
#include "i18n/i18n.hpp"
#include "media/media_copy.hpp"
#include "ui/chips.hpp"
#include "ui/clipboard.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

using content::ChatAction;
using hosts::MessageMenuRow;

// kMessageMenuWidth is fitted to this count, so the two have to change together.
constexpr std::size_t kQuickReactions = 4;
// Four quick reactions and their gaps fill it exactly.
constexpr float kMessageMenuWidth = 204.0f;

// Quick reactions are offered as standard emoji: a custom one's key is its id.
std::vector<std::string> quick_reaction_texts(const App& app) {
    // A key that names no standard emoji is skipped and not replaced, so fewer than four texts can
    // come back.
    std::vector<std::string> texts;
    for (const auto& key : app::frequent_reactions(app, kQuickReactions))
        if (auto emoji = emoji::from_name(key)) texts.push_back(std::move(*emoji));
    return texts;
}

// The server id comes from the message, else from its channel in the store, else the link uses
// "@me". Server 5, channel 7 and message 9 end in "/channels/5/7/9"; with no server known the end
// is "/channels/@me/7/9".
std::string message_link(const discord::model::Message& message, const Store& store) {
    std::optional<Id> guild = message.guild_id;
    if (!guild)
        if (const auto channel = store.channels.find(message.channel_id); channel != store.channels.end())
            guild = channel->second.guild_id;
    return std::string(discord::model::origins::web) + "/channels/" + (guild ? guild->to_string() : "@me") + "/" +
           message.channel_id.to_string() + "/" + message.id.to_string();
}

// The plugins' rows for the message: each action numbered within its plugin,
// its label through the catalogue.
std::vector<hosts::PluginMenuAction> plugin_menu_actions(App& app, const discord::model::Message& message) {
    std::vector<hosts::PluginMenuAction> rows;
    // Starts at a value no plugin index reaches, so the first row is numbered 0. Actions from
    // plugins 2, 2, 5 get the numbers 0, 1, 0. The count restarts whenever the index changes, so
    // it relies on one plugin's actions standing next to each other, and plugin_action_id has to
    // count the same way.
    std::size_t previous = SIZE_MAX;
    std::uint32_t within = 0;
    for (const auto& [plugin, action] : app.plugins().message_actions(message)) {
        within = plugin == previous ? within + 1 : 0;
        previous = plugin;
        // Without a label key the label itself is translated; with one, the action's value fills
        // the "value" argument of the catalogue text.
        std::string label = action.label_key.empty()
                                ? std::string(i18n::tr(action.label))
                                : i18n::tr_args(action.label_key, {{"value", action.value}});
        rows.push_back({.plugin = static_cast<std::uint32_t>(plugin), .action = within, .label = std::move(label),
                        .danger = action.danger});
    }
    return rows;
}

// The id of a plugin's row chosen in the menu, asked again of the plugin.
std::optional<std::string> plugin_action_id(App& app, const discord::model::Message& message, std::uint32_t plugin,
                                            std::uint32_t within) {
    // The counter moves only on actions of the wanted plugin, because && skips the increment for
    // the others. For plugin 2 and position 1 in 2, 2, 5, the first action compares 0, the second
    // compares 1 and is returned. If the plugin now offers fewer actions, the result is empty.
    std::uint32_t seen = 0;
    for (const auto& [index, action] : app.plugins().message_actions(message))
        if (index == plugin && seen++ == within) return std::string(action.id);
    return std::nullopt;
}

}  // namespace

hosts::MessageMenuValues message_menu_values_for(const App& app, const discord::model::Message& message) {
    const Store& store = app.store();
    const auto channel = store.channels.find(message.channel_id);
    // For a channel the store does not hold, the values are worked out from a channel that has
    // just the ids. Permissions are then passed as nullopt, which says they are unknown, not that
    // there are none.
    if (channel == store.channels.end()) {
        discord::model::Channel unknown;
        unknown.id = message.channel_id;
        unknown.guild_id = message.guild_id;
        return hosts::message_menu_values(
            message, unknown, {.own_user = store.my_id(), .channel_permissions = std::nullopt, .kept_deleted = message.deleted});
    }
    return hosts::message_menu_values(message, channel->second,
                                      {.own_user = store.my_id(),
                                       .channel_permissions = store.my_channel_permissions(channel->second),
                                       .kept_deleted = message.deleted});
}

void carry_out_message_menu(App& app, const discord::model::Message& message, const hosts::MessageMenuChoice& choice,
                            content::Point anchor, const std::optional<hosts::MenuTarget>& target) {
    const Id channel = message.channel_id;
    const Id id = message.id;
    auto& actions = app.chat().chat_actions;
    switch (choice.row) {
    case MessageMenuRow::quick_reaction:
        actions.push_back({ChatAction::ToggleReaction{discord::model::ReactionEmoji::unicode(choice.emoji), channel, id}});
        return;
    case MessageMenuRow::add_reaction:
        // The picker opens 8 units to the right of where the menu stood.
        actions.push_back({ChatAction::OpenReactionPicker{channel, id, {anchor.x + 8, anchor.y}}});
        return;
    case MessageMenuRow::edit: actions.push_back({ChatAction::StartEdit{channel, id}}); return;
    case MessageMenuRow::reply: actions.push_back({ChatAction::Reply{channel, id}}); return;
    case MessageMenuRow::forward: actions.push_back({ChatAction::Forward{channel, id}}); return;
    case MessageMenuRow::copy_text: ui::clipboard::set_text(message.content); return;
    case MessageMenuRow::view_reactions:
        // Opens on the first reaction; a message that has none makes the row do nothing.
        if (!message.reactions.empty())
            actions.push_back({ChatAction::OpenReactions{message.reactions.front().emoji, channel, id}});
        return;
    // The row is a toggle, so the request is the opposite of the pinned state in the message
    // passed in.
    case MessageMenuRow::pin: pin_message(app, message, !message.pinned); return;
    case MessageMenuRow::mark_unread:
        mark_channel_unread(app, channel, id);
        return;
    case MessageMenuRow::copy_message_link: ui::clipboard::set_text(message_link(message, app.store())); return;
    case MessageMenuRow::delete_message: delete_message(app, message); return;
    case MessageMenuRow::copy_id: ui::clipboard::set_text(id.to_string()); return;
    case MessageMenuRow::copy_link:
        if (target) ui::clipboard::set_text(target->link);
        return;
    case MessageMenuRow::open_link:
        if (target) app.open_link(target->link);
        return;
    case MessageMenuRow::copy_image:
    case MessageMenuRow::save_image:
        // Both image rows share this call, and the flag is true for saving and false for copying.
        // Without a target or an image address nothing is requested.
        if (target && !target->image_url.empty())
            media_copy::request(target->image_url, choice.row == MessageMenuRow::save_image);
        return;
    case MessageMenuRow::speak: speak(app, message); return;
    case MessageMenuRow::plugin_action:
        // The plugin is asked again here, so an action it no longer offers leads to no call.
        if (auto action = plugin_action_id(app, message, choice.plugin, choice.plugin_action))
            run_plugin_message_action(app, channel, id, choice.plugin, *action);
        return;
    }
}

void message_menu_step(App& app, const FrameSteps& frame) {
    auto& menu = app.chat().message_actions.message_menu;
    if (!menu) return;
    const auto* found = app.store().message(menu->channel_id, menu->message_id);
    // The message can leave the store while its menu is open; the menu then closes without a
    // choice.
    if (!found) {
        menu.reset();
        return;
    }
    // The menu stays open in the state and is tried again on a later frame.
    if (!widgets_ready()) return;
    // The rest works on a copy, so a row that changes the store, such as a delete, cannot take the
    // message away while it is being carried out.
    const discord::model::Message message = *found;
    // What the renderer remembered of the right-click that opened the menu.
    if (auto click = ui::take_secondary_click(); click && click->pass == menu->pass)
        menu->target = hosts::MenuTarget{.image_url = std::move(click->first), .link = std::move(click->second)};
    // Copied out, like the anchor below, because both are used after the reset has destroyed the
    // menu they came from.
    const std::optional<hosts::MenuTarget> target = menu->target;
    const auto plugin_rows = plugin_menu_actions(app, message);
    const auto entries = hosts::message_menu_entries(message, message_menu_values_for(app, message),
                                                     quick_reaction_texts(app), target, plugin_rows);
    std::optional<nav::MenuAction> chosen;
    std::vector<ImVec4> rects;
    const content::Point anchor = menu->position;
    const ui::HostFrame menu_frame = ui::message_menu_frame(frame.theme);
    nav::show_menu_level(frame.theme, ui::current_ui_palette(), "message_menu", entries, 0, {anchor.x, anchor.y},
                         chosen, rects, kMessageMenuWidth, &menu_frame);
    if (nav::menu_closes_now(chosen.has_value(), menu->pass, rects)) menu.reset();
    if (!chosen) return;
    // The reset above may already have run, and resetting an empty optional does nothing. This one
    // makes sure the menu is closed before the action starts.
    menu.reset();
    carry_out_message_menu(app, message, hosts::message_menu_choice(*chosen), anchor, target);
}

}  // namespace kestrava::app
