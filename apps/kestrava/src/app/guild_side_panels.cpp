/*
 * Draws the panels beside and above a conversation: a group's members, a server's member list, the
 * partner's profile and the call's people. They draw from the store each frame, and the requests
 * they make are held back from repeating. The member list also reports what was shown, hovered and
 * clicked, which then drives the subscription to further ranges, the fetching of profiles and the
 * opening of pop-ups.
 */
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/conversation_steps.hpp"
#include "app/friends_home.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/member_menu_step.hpp"
#include "app/profile_steps.hpp"
#include "call/dm_call_view.hpp"
#include "pages/member_panels.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

namespace {

// A line along the panel's left edge. The half pixel puts it on the centre of the first column, so
// it stays one pixel wide instead of blurring over two.
void panel_separator(const style::Theme& theme, const layout::Rect& rect) {
    ImGui::GetWindowDrawList()->AddLine({rect.x0 + 0.5f, rect.y0}, {rect.x0 + 0.5f, rect.y1}, ui::imgui(theme.border), 1);
}

void subscribe_channel(App& app, Id guild, Id channel, std::uint8_t ranges) {
    app.send(backend::Command{backend::Command::SubscribeGuild{guild, pages::member_subscription(channel, ranges)}});
}

}  // namespace

void group_members_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel,
                         const layout::Rect& rect) {
    panel_separator(theme, rect);
    // Each group keeps its own scroll position.
    ImGui::BeginChild(("group_members_" + std::to_string(channel.id.get())).c_str(), {0, 0}, false,
                      ImGuiWindowFlags_NoBackground);
    group_member_list(app, theme, channel);
    ImGui::EndChild();
}

void member_list_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel,
                       const layout::Rect& rect) {
    panel_separator(theme, rect);
    const Store& store = app.store();
    const auto key = store.member_list_id(channel.id);
    // Without a list id for the channel only the separator is drawn.
    if (!key) return;
    const auto list = store.member_lists.find(*key);
    const auto guild = store.guilds.find(key->guild_id);
    ImGui::BeginChild(("members" + channel.id.to_string()).c_str(), {0, 0}, false, 0);
    // The plugins' counts line and platform dots (0 coloured by status, 1 plain, 2 none).
    const auto setting = [&](std::string_view plugin, std::string_view key) {
        // A plugin that is not enabled counts as having the setting off.
        const auto* entry = app.plugins().enabled_entry(plugin);
        return entry && entry->settings.on(key);
    };
    // The "list" switch wins: with it off the result is 2 whatever the colour setting says.
    const std::uint8_t dots = !setting("PlatformIndicators", "list")                   ? 2
                              : setting("PlatformIndicators", "colorMobileIndicator") ? 0
                                                                                      : 1;
    // The list, roles and store are lent for this call only. A list or server not in the store is
    // passed as null or as an empty span.
    const auto report = pages::member_list(
        {.store = store,
         .list = list != store.member_lists.end() ? &list->second : nullptr,
         .guild = key->guild_id,
         .roles = guild != store.guilds.end() ? std::span<const discord::model::Role>(guild->second.roles)
                                              : std::span<const discord::model::Role>(),
         .owner = store.owner_crown(key->guild_id),
         .theme = theme,
         .palette = ui::current_ui_palette(),
         .density = app.prefs().ui_density,
         .show_counts = setting("MemberCount", "memberList"),
         .role_colors = app.prefs().role_colors,
         .platform_dots = dots});
    ImGui::EndChild();
    // A reference into the state kept per channel, so the assignment below is remembered.
    // Subscribing only on a change keeps the panel from sending a command every frame.
    auto& ranges = app.guild_pages().member_list_ranges[channel.id];
    const std::uint8_t next = pages::member_ranges_after(ranges, true, report.shown, report.wants_more);
    if (next != ranges) {
        ranges = next;
        subscribe_channel(app, key->guild_id, channel.id, ranges);
    }
    prefetch_member_profiles(app, report.hovered, key->guild_id);
    // The popout opens to the left of the reported point: x = 1000 gives 648.
    if (report.open_profile)
        open_user_popout(app, report.open_profile->first, key->guild_id,
                         {report.open_profile->second.x - 352, report.open_profile->second.y});
    if (report.open_menu) open_member_menu(app, key->guild_id, report.open_menu->first, report.open_menu->second);
}

// Called every frame the panel is open, so it relies on ask_profile and request_once to drop
// repeats. Notes are skipped for bots and for the user's own account.
void request_partner_profile(App& app, const discord::model::User& partner) {
    app.ask_profile({partner.id, std::nullopt});
    const bool me = app.store().me && app.store().me->id == partner.id;
    if (!me && !partner.bot)
        app.request_once(KeyText("note:", partner.id.get()), "/users/@me/notes/" + std::to_string(partner.id.get()));
}

void dm_profile_panel(App& app, const style::Theme& theme, const discord::model::User& partner, const layout::Rect& rect) {
    request_partner_profile(app, partner);
    // The body gets the panel's rectangle drawn in by 8 on each side.
    dm_profile_body(app, theme, partner, {rect.x0 + 8, rect.y0 + 8}, {rect.x1 - 8, rect.y1 - 8});
}

void call_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel, const layout::Rect& rect) {
    call_ui::dm_call_view(app, theme, {rect.x0, rect.y0, rect.x1, rect.y1}, channel.id);
}

}  // namespace kestrava::app
