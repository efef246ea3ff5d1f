#include "app/navigation_panels.hpp"

#include <algorithm>
#include <string>

#include "backend/command.hpp"
#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/channel_menu.hpp"
#include "nav/dm_menu.hpp"
#include "nav/guild_menu.hpp"
#include "nav/mark_read.hpp"
#include "nav/panels.hpp"
#include "persistence/nav_state.hpp"
#include "style/theme.hpp"
#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "window/theme.hpp"
#include "app/panel_slots.hpp"
#include "app/conversation_steps.hpp"

namespace kestrava::app {

namespace {

// Acknowledgements go out under one key per slice, so that each slice's
// answer is kept on its own: under one key a later success would overwrite an
// earlier failure before the frame takes it.
constexpr std::string_view kAckKey = "gm:ack";

std::string ack_key(std::size_t slice) {
    return slice == 0 ? std::string(kAckKey) : std::string(kAckKey) + ":" + std::to_string(slice);
}

void load_open_folders(App& app) {
    auto& panels = app.nav_panels();
    const auto dir = app.account_dir();
    if (panels.account_dir == dir) return;
    panels.account_dir = dir;
    panels.open_folders = open_folders::load(dir);
}

void request_missing_members(App& app, std::optional<Id> guild) {
    if (!guild || *guild == nav::kFavouritesGuild) return;
    for (auto& batch : nav::take_member_requests(app.store(), *guild))
        app.send_command({backend::Command::RequestGuildMembers{.guild_id = *guild, .user_ids = std::move(batch)}});
}

void remember_scroll(NavState& nav, const nav::ScrollKey& key, float offset) {
    const auto found =
        std::ranges::find_if(nav.channel_scroll, [&](const auto& entry) { return entry.first == key.guild; });
    if (found != nav.channel_scroll.end())
        found->second = offset;
    else
        nav.channel_scroll.emplace_back(key.guild, offset);
}

std::vector<Id> unread_unmuted_guilds(const Store& store) {
    std::vector<Id> ids;
    for (const auto& [id, guild] : store.guilds)
        if (!store.is_guild_muted(id) && store.guild_has_unread(id)) ids.push_back(id);
    return ids;
}

// The patches come as {"<server id>": patch}; each goes through the
// application's one path for server settings.
void save_guild_setting(App& app, std::optional<boost::json::value> patches) {
    if (!patches || !patches->is_object()) return;
    for (auto& [guild, patch] : patches->as_object())
        if (const auto id = Id::from_value(boost::json::value(std::string_view(guild)))) app.save_guild_setting(*id, std::move(patch));
}

void open_menu(nav::NavPanelState& panels, std::optional<nav::OpenMenu>& slot, const nav::MenuRequest& request) {
    panels.guild_menu.reset();
    panels.channel_menu.reset();
    panels.dm_menu.reset();
    slot = nav::OpenMenu{request.id, request.position, ui::context().pass()};
}

// An open context menu drawn over the column; closes it as its rules say and
// gives the chosen action.
std::optional<nav::MenuAction> show_menu(std::optional<nav::OpenMenu>& slot, const char* id,
                                         const std::optional<std::vector<nav::MenuEntry>>& entries,
                                         std::optional<float> width = std::nullopt) {
    if (!entries) {
        slot.reset();
        return std::nullopt;
    }
    std::optional<nav::MenuAction> chosen;
    std::vector<ImVec4> rects;
    nav::show_menu_level(style::current_theme(), window::current_ui_palette(), id, *entries, 0, slot->position, chosen, rects,
                         width);
    if (nav::menu_closes_now(chosen.has_value(), slot->opened_pass, rects)) slot.reset();
    return chosen;
}

void show_menus(App& app, const StoreView& view) {
    auto& panels = app.nav_panels();
    const auto now = std::chrono::system_clock::now();
    nav::NavActions& chosen = panels.frame;
    if (panels.guild_menu) {
        const Id id = panels.guild_menu->id;
        if (auto action = show_menu(panels.guild_menu, "guild_menu", nav::guild_menu_entries(view.store(), id, {}, now)))
            chosen.guild_choice = std::pair{id, std::move(*action)};
    }
    if (panels.channel_menu) {
        const Id id = panels.channel_menu->id;
        const auto entries = nav::channel_menu_entries(view.store(), id, panels.collapsed, now);
        if (auto action = show_menu(panels.channel_menu, "channel_menu", entries))
            chosen.channel_choice = std::pair{id, std::move(*action)};
    }
    if (panels.dm_menu) {
        const Id id = panels.dm_menu->id;
        if (auto action = show_menu(panels.dm_menu, "dm_menu", nav::dm_menu_entries(view.store(), id), nav::kDmMenuWidth))
            chosen.dm_choice = std::pair{id, std::move(*action)};
    }
}

void copy_to_clipboard(App& app, const std::string& text, std::string_view toast) {
    ui::clipboard::set_text(text);
    app.push_toast(std::string(toast), false);
}

}  // namespace

void mark_channel_read(App& app, Id channel_id) {
    if (const auto message = app.store().mark_channel_read(channel_id))
        app.send_command({backend::Command::AckMessage{.channel_id = channel_id, .message_id = *message}});
}

namespace {

void collapse(App& app, Id category) { app.collapse_category(category); }

void toggle_collapsed(App& app, Id category) {
    app.set_category_collapsed(category, !app.collapsed_categories().collapsed(category));
}

void run_channel_action(App& app, Id channel_id, const nav::MenuAction& action) {
    const auto found = app.store().channels.find(channel_id);
    if (found == app.store().channels.end() || !found->second.guild_id) return;
    const Id guild = *found->second.guild_id;
    const bool category = found->second.type == discord::model::ChannelType::guild_category;
    const auto now = std::chrono::system_clock::now();
    switch (action.tag) {
    case nav::MenuAction::mark_read:
        if (category)
            for (const Id child : nav::category_channels(app.store(), channel_id)) mark_channel_read(app, child);
        else
            mark_channel_read(app, channel_id);
        return;
    case nav::MenuAction::copy_link:
        copy_to_clipboard(app, std::string(discord::model::origins::web) + "/channels/" + guild.to_string() + "/" +
                                   channel_id.to_string(),
                          i18n::tr("Link copied."));
        return;
    case nav::MenuAction::copy_id:
        copy_to_clipboard(app, channel_id.to_string(),
                          category ? i18n::tr("Category ID copied.") : i18n::tr("Channel ID copied."));
        return;
    case nav::MenuAction::open_chat: app.select_channel(channel_id); return;
    case nav::MenuAction::mute:
        if (category) collapse(app, channel_id);
        save_guild_setting(app, nav::mute_channel(app.store(), channel_id, true, action.number, now));
        return;
    case nav::MenuAction::unmute:
        save_guild_setting(app, nav::mute_channel(app.store(), channel_id, false, 0, now));
        return;
    case nav::MenuAction::set_notifications:
        save_guild_setting(app, nav::set_channel_override(app.store(), channel_id,
                                                          static_cast<std::uint8_t>(action.number)));
        return;
    case nav::MenuAction::toggle_collapse: toggle_collapsed(app, channel_id); return;
    case nav::MenuAction::collapse_all:
        for (const Id id : nav::guild_categories(app.store(), guild)) collapse(app, id);
        return;
    case nav::MenuAction::move_first:
    case nav::MenuAction::move_last: {
        auto others = nav::guild_categories(app.store(), guild);
        std::erase(others, channel_id);
        if (others.empty()) return;
        const bool first = action.tag == nav::MenuAction::move_first;
        drop_channel(app, {.guild = guild, .dragged = channel_id, .target = first ? others.front() : others.back(),
                           .target_is_category = true, .after = !first});
        return;
    }
    default: return;  // invites, channel settings and the create and delete dialogs are not built yet
    }
}

// The server list lives in the synced settings, which this client does not
// keep yet: nothing can be moved, and the user is told so.
void move_on_rail(App& app, const nav::RailDrag& drag) {
    app.push_toast(std::string(drag.kind == nav::RailDragKind::server
                                  ? i18n::tr("Couldn't read your server list to move this server.")
                                  : i18n::tr("Couldn't read your server list to move this folder.")),
                  true);
}

constexpr std::string_view kPinKey = "dm-pin";

void run_dm_action(App& app, Id channel_id, const nav::MenuAction& action) {
    const auto found = app.store().channels.find(channel_id);
    if (found == app.store().channels.end()) return;
    switch (action.tag) {
    case nav::MenuAction::mark_read: mark_channel_read(app, channel_id); return;
    case nav::MenuAction::mark_unread:
        if (const auto last = found->second.last_message_id) {
            app.store().mark_unread_from(channel_id, *last);
            app.send_command({backend::Command::MarkUnread{.channel_id = channel_id, .message_id = *last}});
        }
        return;
    case nav::MenuAction::toggle_pin:
        // One pin change at a time: a second would be refused after the local flip.
        if (app.in_flight(kPinKey)) return;
        app.start_request(kPinKey, backend::HttpMethod::patch, "/users/@me/guilds/@me/settings",
                          nav::toggle_dm_pin(app.store(), channel_id));
        return;
    case nav::MenuAction::copy_id:
        copy_to_clipboard(app, channel_id.to_string(), i18n::tr("Channel ID copied."));
        return;
    case nav::MenuAction::friend_nickname:
        if (!found->second.recipients.empty()) app.open_friend_nickname_dialog(found->second.recipients.front().id);
        return;
    case nav::MenuAction::invite_to_group: open_group_invite(app, channel_id); return;
    case nav::MenuAction::leave:
        if (found->second.type == discord::model::ChannelType::group_dm) confirm_leave_group(app, channel_id);
        return;  // closing a one-to-one conversation is not built yet
    default: return;  // profiles and calls have their own panels, not built yet
    }
}

void take_pin_result(App& app) {
    const auto result = app.take_result(kPinKey);
    if (result && !result->has_value())
        app.push_toast(i18n::tr_args("Couldn't save the pin: {error}", {{"error", result->error().text}}), true);
}

}  // namespace

constexpr std::string_view kRaidKey = "gm:raid";

// The raid report always goes to the service, which decides where it lands;
// "Raid report submitted" is shown only once it has accepted it.
void report_raid(App& app, Id guild_id) {
    app.start_request(kRaidKey, backend::HttpMethod::post, "/guilds/" + guild_id.to_string() + "/auto-moderation/report-raid");
}

void take_raid_result(App& app) {
    const auto result = app.take_result(kRaidKey);
    if (!result) return;
    if (result->has_value())
        app.push_toast(std::string(i18n::tr("Raid report submitted")), false);
    else
        app.push_toast(std::string(i18n::tr("Couldn't report the raid")) + ": " + result->error().text, true);
}

void run_guild_action(App& app, Id guild_id, const nav::MenuAction& action) {
    switch (action.tag) {
    case nav::MenuAction::mark_read: {
        const Id guilds[] = {guild_id};
        mark_guilds_read(app, guilds);
        return;
    }
    case nav::MenuAction::copy_id:
        ui::clipboard::set_text(guild_id.to_string());
        app.push_toast(std::string(i18n::tr("Server ID copied.")), false);
        return;
    case nav::MenuAction::move: move_on_rail(app, {nav::RailDragKind::server, guild_id.get()}); return;
    case nav::MenuAction::notification_settings:
    case nav::MenuAction::active_threads:
        app.nav_panels().guild_dialog =
            nav::GuildDialog{action.tag == nav::MenuAction::active_threads ? nav::GuildDialog::Kind::active_threads
                                                                           : nav::GuildDialog::Kind::notification_settings,
                             guild_id, ui::has_context() ? ui::context().pass() : 0};
        return;
    case nav::MenuAction::report_raid: report_raid(app, guild_id); return;
    default:
        save_guild_setting(app, nav::apply_guild_setting(app.store(), guild_id, action, std::chrono::system_clock::now()));
    }
}

namespace {

// Runs after the panels and menus are drawn: the store may change from here on.
void apply(App& app, const nav::NavActions& actions) {
    auto& panels = app.nav_panels();
    if (actions.guild_menu) open_menu(panels, panels.guild_menu, *actions.guild_menu);
    if (actions.channel_menu) open_menu(panels, panels.channel_menu, *actions.channel_menu);
    if (actions.dm_menu) open_menu(panels, panels.dm_menu, *actions.dm_menu);
    if (actions.toggle_category) toggle_collapsed(app, *actions.toggle_category);
    if (actions.toggle_favourite) {
        // The favourites keep their state in the same set, with complements for "expanded".
        std::vector<Id> changed = panels.collapsed;
        nav::toggle_favourite_category(changed, *actions.toggle_favourite);
        for (const Id id : panels.collapsed)
            if (std::ranges::find(changed, id) == changed.end()) app.set_category_collapsed(id, false);
        for (const Id id : changed)
            if (std::ranges::find(panels.collapsed, id) == panels.collapsed.end()) app.set_category_collapsed(id, true);
    }
    if (actions.remember_scroll) remember_scroll(app.nav_state(), actions.remember_scroll->first,
                                                 actions.remember_scroll->second);
    if (actions.open_friends || actions.open_message_requests) {
        std::erase_if(app.nav_state().last_channel, [](const auto& entry) { return !entry.first; });
        app.select_guild(std::nullopt);
        panels.message_requests_page = actions.open_message_requests;
    }
    if (actions.select_guild) {
        app.select_guild(*actions.select_guild);
        panels.message_requests_page = false;
    }
    if (actions.select_channel) app.select_channel(*actions.select_channel);
    if (actions.open_add_server) app.open_add_server();
    // Joining belongs to the call's panels; the layout's slot holds it once they are plugged in.
    if (actions.join_voice && app.panel_slots().join_voice) app.panel_slots().join_voice(app, *actions.join_voice);
    if (actions.mark_all_read) mark_guilds_read(app, unread_unmuted_guilds(app.store()));
}

}  // namespace

namespace {
constexpr std::string_view kReorderKey = "chan-reorder";

}  // namespace

void drop_channel(App& app, const nav::NavActions::ChannelDrop& drop) {
    auto reorder = nav::reorder_channels(app.store(), drop.guild, drop.dragged, drop.target, drop.target_is_category,
                                         drop.after);
    if (!reorder) return;
    app.nav_panels().reorder_undo = std::move(reorder->undo);
    app.start_request(kReorderKey, backend::HttpMethod::patch, "/guilds/" + drop.guild.to_string() + "/channels",
                      std::move(reorder->body));
}

// A refused reorder puts the rows back where they were.
void take_reorder_result(App& app) {
    auto result = app.take_result(kReorderKey);
    if (!result) return;
    auto& undo = app.nav_panels().reorder_undo;
    if (!result->has_value()) {
        nav::undo_reorder(app.store(), undo);
        app.push_toast(i18n::tr_args("Couldn't move the channel: {error}", {{"error", result->error().text}}), true);
    }
    undo.clear();
}

void mark_guilds_read(App& app, std::span<const Id> guild_ids) {
    const auto bodies = nav::mark_guilds_read(app.store(), guild_ids);
    for (std::size_t slice = 0; slice < bodies.size(); ++slice)
        app.start_request(ack_key(slice), backend::HttpMethod::post, std::string(nav::kAckBulkPath), bodies[slice]);
    auto& used = app.nav_panels().ack_keys_used;
    used = std::max(used, bodies.size());
}

void take_mark_read_results(App& app) {
    for (std::size_t slice = 0; slice < std::max<std::size_t>(app.nav_panels().ack_keys_used, 1); ++slice) {
        auto result = app.take_result(ack_key(slice));
        if (result && !result->has_value())
            app.push_toast(std::string(i18n::tr("Couldn't mark the server as read")) + ": " + result->error().text, true);
    }
}

namespace {

nav::NavFrame nav_frame(App& app, const StoreView& view, const style::Theme& theme, float bottom_panels) {
    return {.view = view,
            .theme = theme,
            .palette = window::current_ui_palette(),
            .guild = app.place().guild,
            .channel = app.place().channel,
            .collapsed = app.nav_panels().collapsed,
            .channel_scroll = app.nav_state().channel_scroll,
            .density = app.prefs().ui_density,
            .now = std::chrono::steady_clock::now(),
            .pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x,
            .bottom_panels = bottom_panels};
}

void server_rail_slot(App& app, const PanelFrame& panel) {
    if (!ui::has_context()) return;  // the panels draw with our widgets only
    auto& panels = app.nav_panels();
    panels.frame = {};
    const auto& collapsed = app.collapsed_categories().all();
    panels.collapsed.assign(collapsed.begin(), collapsed.end());
    panels.frame.drag_was_active = panels.channel_drag.has_value();
    load_open_folders(app);
    request_missing_members(app, app.place().guild);
    const auto frame = nav_frame(app, panel.view, panel.theme, panel.user_area_height);
    nav::draw_server_rail(frame, panels, panels.frame, {panel.rect.x0, panel.rect.y0}, {panel.rect.x1, panel.rect.y1});
}

void channel_list_slot(App& app, const PanelFrame& panel) {
    if (!ui::has_context()) return;
    auto& panels = app.nav_panels();
    const auto frame = nav_frame(app, panel.view, panel.theme, panel.user_area_height);
    nav::draw_channel_column(frame, panels, panels.frame, {panel.rect.x0, panel.rect.y0},
                             {panel.rect.x1, panel.rect.y1});
    nav::channel_drag_step(frame, panels, panels.frame);
}

}  // namespace

void plug_navigation_panels(App& app) {
    app.panel_slots().server_rail = server_rail_slot;
    app.panel_slots().channel_list = channel_list_slot;
}

void navigation_menus_step(App& app, const StoreView& view) {
    if (!ui::has_context()) return;
    show_menus(app, view);
    nav::draw_guild_dialog(nav_frame(app, view, style::current_theme(), 58.0f), app.nav_panels(),
                           app.nav_panels().frame);
}

void finish_navigation_frame(App& app) {
    nav::NavActions actions = std::exchange(app.nav_panels().frame, {});
    if (actions.drag_was_active) {
        // The release that drops a row is no click on it.
        actions.select_channel.reset();
        actions.join_voice.reset();
        actions.toggle_category.reset();
    }
    take_mark_read_results(app);
    apply(app, actions);
    if (actions.header_action) run_guild_action(app, actions.header_action->first, actions.header_action->second);
    for (const auto& [guild, action] : actions.dialog_actions) run_guild_action(app, guild, action);
    if (actions.guild_choice) run_guild_action(app, actions.guild_choice->first, actions.guild_choice->second);
    if (actions.channel_choice)
        run_channel_action(app, actions.channel_choice->first, actions.channel_choice->second);
    if (actions.dm_choice) run_dm_action(app, actions.dm_choice->first, actions.dm_choice->second);
    take_raid_result(app);
    take_pin_result(app);
    take_reorder_result(app);
    if (actions.rail_move) move_on_rail(app, actions.rail_move->first);
    if (actions.channel_drop) drop_channel(app, *actions.channel_drop);
    if (actions.repaint_after) app.request_frame_after(*actions.repaint_after);
}

}  // namespace kestrava::app
