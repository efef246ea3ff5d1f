#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/conversation_steps.hpp"
#include "app/friends_home.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/member_menu_step.hpp"
#include "app/profile_steps.hpp"
#include "call/dm_call_view.hpp"
#include "i18n/i18n.hpp"
#include "pages/member_panels.hpp"
#include "ui/emoji_text.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::app {

namespace {

using discord::model::User;

std::string shown_name(const User& user) {
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

void panel_separator(const style::Theme& theme, const layout::Rect& rect) {
    ImGui::GetWindowDrawList()->AddLine({rect.x0 + 0.5f, rect.y0}, {rect.x0 + 0.5f, rect.y1}, ui::imgui(theme.border), 1);
}

std::vector<pages::MemberRow> lazy_list_rows(const Store& store, const MemberList& list, Id guild) {
    std::vector<pages::MemberRow> rows;
    for (const auto& item : list.items) {
        if (const auto* group = item.group()) {
            std::string name = group->id == "online" ? std::string(i18n::tr("Online"))
                               : group->id == "offline" ? std::string(i18n::tr("Offline"))
                                                        : group->id;
            // Other groups are roles, named by their id.
            if (const auto server = store.guilds.find(guild); server != store.guilds.end())
                for (const auto& role : server->second.roles)
                    if (std::to_string(role.id.get()) == group->id) name = role.name;
            rows.push_back({.user = std::nullopt, .text = name + " \u2014 " + std::to_string(group->count), .status = {}});
        } else if (const auto* member = item.member()) {
            const auto user = store.users.find(member->user_id);
            if (user == store.users.end()) continue;
            const auto nick = store.nickname(guild, std::nullopt, member->user_id);
            rows.push_back({.user = user->second,
                            .text = nick ? *nick : shown_name(user->second),
                            .status = std::string(store.display_status(member->user_id)),
                            .name_style = member->display_name_styles});
        }
    }
    return rows;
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
    ImGui::BeginChild("members", {0, 0}, false, 0);
    const auto key = store.member_list_id(channel.id);
    std::optional<pages::MemberRowsResult> result;
    if (key) {
        const auto list = store.member_lists.find(*key);
        if (list != store.member_lists.end()) result = pages::member_rows(lazy_list_rows(store, list->second, key->guild_id), theme);
    }
    ImGui::EndChild();
    if (!key) return;
    auto& ranges = app.guild_pages().member_list_ranges[channel.id];
    const std::uint8_t next = pages::member_ranges_after(ranges, true, result && result->wants_more);
    if (next != ranges) {
        ranges = next;
        subscribe_channel(app, key->guild_id, channel.id, ranges);
    }
    if (result && result->clicked)
        open_user_popout(app, result->clicked->first, key->guild_id, {result->clicked->second.x - 352, result->clicked->second.y});
    if (result && result->menu) open_member_menu(app, key->guild_id, result->menu->first, result->menu->second);
}

void request_partner_profile(App& app, const discord::model::User& partner) {
    app.ask_profile({partner.id, std::nullopt});
    const bool me = app.store().me && app.store().me->id == partner.id;
    if (!me && !partner.bot)
        app.request_once(KeyText("note:", partner.id.get()), "/users/@me/notes/" + std::to_string(partner.id.get()));
}

void dm_profile_panel(App& app, const style::Theme& theme, const discord::model::User& partner, const layout::Rect& rect) {
    request_partner_profile(app, partner);
    dm_profile_body(app, theme, partner, {rect.x0 + 8, rect.y0 + 8}, {rect.x1 - 8, rect.y1 - 8});
}

void call_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel, const layout::Rect& rect) {
    call_ui::dm_call_view(app, theme, {rect.x0, rect.y0, rect.x1, rect.y1}, channel.id);
}

}  // namespace kestrava::app
