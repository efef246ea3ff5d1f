#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/conversation_steps.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/member_menu_step.hpp"
#include "app/profile_steps.hpp"
#include "i18n/i18n.hpp"
#include "pages/member_panels.hpp"
#include "ui/avatar.hpp"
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

std::vector<pages::MemberRow> group_rows(const Store& store, const discord::model::Channel& channel) {
    std::vector<pages::MemberRow> rows;
    const auto members = pages::group_members(channel.recipients, store.me);
    rows.push_back({.user = std::nullopt,
                    .text = i18n::tr_args("Members \u2014 {n}", {{"n", std::to_string(members.size())}}),
                    .status = {}});
    for (const auto& user : members)
        rows.push_back({.user = user, .text = shown_name(user), .status = std::string(store.display_status(user.id))});
    return rows;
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
                            .status = std::string(store.display_status(member->user_id))});
        }
    }
    return rows;
}

void subscribe_channel(App& app, Id guild, Id channel, std::uint8_t ranges) {
    app.send(backend::Command{backend::Command::SubscribeGuild{guild, pages::member_subscription(channel, ranges)}});
}

}  // namespace

void member_list_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel, bool group,
                       const layout::Rect& rect) {
    panel_separator(theme, rect);
    const Store& store = app.store();
    ImGui::BeginChild(group ? "group_members" : "members", {0, 0}, false, 0);
    if (group) {
        const auto rows = group_rows(store, channel);
        const auto result = pages::member_rows(rows, theme);
        if (result.clicked)
            open_user_popout(app, result.clicked->first, std::nullopt,
                             {result.clicked->second.x - 352, result.clicked->second.y});
        ImGui::EndChild();
        return;
    }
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

    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 card_min{rect.x0 + 8, rect.y0 + 8};
    const ImVec2 card_max{rect.x1 - 8, rect.y1 - 8};
    list.AddRectFilled({card_min.x - 1, card_min.y - 1}, {card_max.x + 1, card_max.y + 1}, ui::imgui(ui::Color32{20, 20, 20, 20}), 9);
    list.AddRectFilled(card_min, card_max, ui::imgui(theme.bg_secondary), 8);
    // Banner, avatar and names.
    const float banner_bottom = card_min.y + 105;
    list.AddRectFilled(card_min, {card_max.x, banner_bottom}, ui::imgui(theme.bg_tertiary), 8, ImDrawFlags_RoundCornersTop);
    const ImVec2 avatar_min{card_min.x + 16, banner_bottom - 40};
    list.AddCircleFilled({avatar_min.x + 40, avatar_min.y + 40}, 46, ui::imgui(theme.bg_secondary), 48);
    ui::avatar(list, avatar_min, {avatar_min.x + 80, avatar_min.y + 80}, ui::user_avatar_uri(partner, 128, false),
               shown_name(partner));
    ui::paint_status_dot(list, app.store().display_status(partner.id), theme.bg_secondary,
                         {avatar_min.x + 68, avatar_min.y + 68}, 8);
    float y = avatar_min.y + 96;
    ui::paint_text_with_emoji(list, shown_name(partner), ui::family_font("bold", 20), theme.header_primary,
                              card_min.x + 16, y);
    y += 24;
    ui::paint_text(list, {card_min.x + 16, y}, ui::Align2::left_center(), partner.username, ui::default_font(14),
                   theme.text_normal);
    y += 24;
    const auto* profile = app.cached_profile(partner.id, std::nullopt);
    const std::optional<std::string>& bio = profile ? profile->user.bio : partner.bio;
    if (bio && !bio->empty()) {
        ui::paint_text(list, {card_min.x + 16, y}, ui::Align2::left_center(), std::string(i18n::tr("About Me")),
                       ui::family_font("bold", 12), theme.header_secondary);
        const auto text = ui::layout(*bio, ui::default_font(14), theme.text_normal, card_max.x - card_min.x - 32);
        list.PushClipRect(card_min, {card_max.x, card_max.y - 74}, true);
        ui::paint_galley(list, {card_min.x + 16, y + 12}, text);
        list.PopClipRect();
    }
    // "View Full Profile" in the strip at the card's foot.
    const ImVec2 button_min{card_min.x + 2 + 16, card_max.y - 2 - 72 + 16};
    const ImVec2 button_max{card_max.x - 2 - 16, button_min.y + 40};
    const ui::Response button = ui::interact(button_min, button_max,
                                             ImGui::GetID(("dm_view_full_profile" + std::to_string(partner.id.get())).c_str()),
                                             ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    list.AddRectFilled(button_min, button_max,
                       ui::imgui(button.hovered ? ui::Color32{32, 30, 29, 51} : ui::Color32{19, 18, 17, 31}), 8);
    list.AddRect(button_min, button_max, ui::imgui(ui::Color32{6, 6, 6, 10}), 8, 0, 1);
    ui::paint_text(list, button.center(), ui::Align2::center_center(), std::string(i18n::tr("View Full Profile")),
                   ui::family_font("medium", 16), theme.header_primary);
    if (button.clicked) open_user_popout(app, partner, std::nullopt, {rect.x0 - 352, rect.y0 + 60});
}

void call_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel, const layout::Rect& rect) {
    const Store& store = app.store();
    std::vector<Id> people;
    if (const auto users = store.voice_channel_users.find(channel.id); users != store.voice_channel_users.end())
        people = users->second;
    auto& list = *ImGui::GetWindowDrawList();
    const float size = 80;
    const float gap = 16;
    const float total = people.empty() ? 0 : static_cast<float>(people.size()) * (size + gap) - gap;
    float x = (rect.x0 + rect.x1) / 2 - total / 2;
    const float cy = (rect.y0 + rect.y1) / 2;
    for (const Id id : people) {
        const auto user = store.users.find(id);
        const std::optional<std::string> url =
            user == store.users.end() ? std::nullopt : std::optional(ui::user_avatar_uri(user->second, 128, false));
        ui::avatar(list, {x, cy - size / 2}, {x + size, cy + size / 2}, url,
                   user == store.users.end() ? std::string("?") : shown_name(user->second));
        x += size + gap;
    }
    (void)theme;
}

}  // namespace kestrava::app
