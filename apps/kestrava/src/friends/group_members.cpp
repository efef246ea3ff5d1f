#include "friends/group_members.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/chips.hpp"
#include "ui/display_name.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/member_row_text.hpp"
#include "ui/palette.hpp"
#include "ui/person.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::friends {
namespace {

using discord::model::User;
using ui::Color32;

constexpr Color32 kOwnerCrown = Color32::from_rgb(0xCE, 0x81, 0x00);
constexpr Color32 kInviteFill{20, 20, 20, 40}, kInviteHover{30, 30, 30, 80}, kInviteStroke{40, 40, 40, 60};

std::string member_name(const Store& store, discord::model::Id channel, const User& user) {
    if (auto nickname = store.nickname(std::nullopt, channel, user.id)) return *nickname;
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

void member_row(const MemberListInput& input, const User& user, MemberListReport& report) {
    const auto& theme = input.theme;
    const auto presence = group_member_line(input, user);
    const float height = member_row_height(presence.has_value(), input.density);
    const std::string key = "group_member" + user.id.to_string();
    const ui::Response row =
        ui::allocate({ui::available_width(), height}, ui::Sense::click, ImGui::GetID(key.c_str()));
    ui::pointing_hand_on_hover(row);
    auto& list = *ImGui::GetWindowDrawList();
    if (row.hovered)
        list.AddRectFilled({row.min.x + 8, row.min.y + 1}, {row.max.x - 8, row.max.y - 1}, ui::imgui(theme.bg_hover), 8);
    const std::string_view status = input.store.display_status(user.id);
    const bool faded = status == "offline" && !row.hovered;
    const float cy = row.center().y;
    const std::string name = member_name(input.store, input.channel, user);
    const ImVec2 avatar_min{row.min.x + 16, cy - 16}, avatar_max{row.min.x + 48, cy + 16};
    const int first = list.VtxBuffer.Size;
    ui::avatar(list, avatar_min, avatar_max, ui::user_avatar_uri(user, 64, row.hovered), name);
    if (const auto decoration = ui::avatar_decoration_url(user, row.hovered))
        ui::paint_image_cover(list, {avatar_min.x - 3.2f, avatar_min.y - 3.2f}, {avatar_max.x + 3.2f, avatar_max.y + 3.2f},
                              *decoration, 0);
    if (!faded)
        ui::paint_status_dot(list, status, row.hovered ? theme.bg_hover : theme.bg_primary,
                             {avatar_max.x - 3, avatar_max.y - 3}, 5);
    const float x = avatar_max.x + 12;
    const float name_y = presence ? cy - 8 : cy;
    // A long name ends in "…" where its tags and crown still fit after it.
    const float right = row.max.x - 8;
    const auto* style = user.display_name_styles.get();
    const auto name_font = ui::display_name_font(style, ui::family_font("medium", 16));
    const auto tag = user.server_tag();
    const bool owner = input.owner && *input.owner == user.id;
    const float app_tag = ui::app_tag_width(user);
    const float trailing = (tag ? 4 + ui::chip_width(tag->first, tag->second.has_value()) : 0.0f) +
                           (app_tag > 0 ? 4 + app_tag : 0.0f) + (owner ? 18.0f : 0.0f);
    const std::string shown = ui::truncate_to_width(name, name_font, std::max(0.0f, right - x - trailing));
    const ImVec4 drawn = ui::paint_display_name(list, ui::Align2::left_center(), shown, ui::family_font("medium", 16),
                                                {x, name_y}, style, theme.interactive_normal);
    list.PushClipRect({x, row.min.y}, {std::max(right, x), row.max.y}, true);
    float after = drawn.z;
    if (tag) after += 4 + ui::paint_chip(list, tag->first, tag->second, after + 4, name_y, input.palette);
    if (const auto [tagged, tag_end] = ui::paint_app_tag(list, user, input.palette, after + 4, name_y); tagged)
        after = tag_end;
    if (owner) {
        const ImVec2 box_min{after + 4, name_y - 7}, box_max{after + 18, name_y + 7};
        ui::paint_text(list, {(box_min.x + box_max.x) / 2, name_y}, ui::Align2::center_center(), "\U000F1029",
                       ui::family_font("icons", 14), kOwnerCrown);
        const ui::Response crown = ui::interact(box_min, box_max, ImGui::GetID((key + "owner").c_str()), ui::Sense::hover);
        ui::tooltip_text_on_hover(crown, std::string(i18n::tr("Group Owner")));
    }
    list.PopClipRect();
    if (presence) {
        list.PushClipRect({x, row.min.y}, {std::max(right, x), row.max.y}, true);
        ui::member_row_text(*presence, list, theme.text_muted, x, cy + 9);
        list.PopClipRect();
    }
    // An offline member's row is drawn at 30 % opacity until hovered.
    if (faded) ui::fade_to_30_percent(list, first);
    if (row.hovered) report.hovered.push_back(user.id);
    if (row.clicked) report.popout = ClickedMember{user, row.min.x, row.min.y};
}

bool invite_button(const MemberListInput& input) {
    const auto& theme = input.theme;
    ImGui::Dummy({1, 16});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ui::available_width();
    const ImVec2 min{at.x + 16, at.y}, max{at.x + width - 8, at.y + 40};
    const std::string key = "group_invite_button" + input.channel.to_string();
    const ui::Response r = ui::interact(min, max, ImGui::GetID(key.c_str()), ui::Sense::click);
    ImGui::Dummy({width, 40});
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(r.hovered ? kInviteHover : kInviteFill), 8);
    list.AddRect(min, max, ui::imgui(kInviteStroke), 8, 0, 1);
    const std::string label(i18n::tr("Invite to Group DM"));
    const auto font = ui::family_font("medium", 16);
    const float total = 28 + ui::measure(label, font).x;
    const float left = (min.x + max.x - total) / 2, cy = (min.y + max.y) / 2;
    ui::paint_text(list, {left, cy}, ui::Align2::left_center(), "\U000F1016", ui::family_font("icons", 20), theme.text_normal);
    ui::paint_text(list, {left + 28, cy}, ui::Align2::left_center(), label, font, theme.text_normal);
    return r.clicked;
}

}  // namespace

// A member's second line: my own custom status on my row (its emoji image
// given by the host); the presence line of the others.
std::optional<ui::PresenceLine> group_member_line(const MemberListInput& input, const User& user) {
    const Store& store = input.store;
    if (store.me && store.me->id == user.id) {
        const bool text = store.custom_status && !store.custom_status->text.empty();
        if (!text && !input.own_status_emoji) return std::nullopt;
        ui::PresenceLine line;
        line.custom_text = text ? store.custom_status->text : std::string();
        line.emoji_image = input.own_status_emoji;
        return line;
    }
    const auto presence = store.presences.find(user.id);
    if (presence == store.presences.end()) return std::nullopt;
    return ui::presence_line(presence->second.activities);
}

std::vector<User> group_members(const Store& store, const discord::model::Channel& channel) {
    std::vector<User> members = channel.recipients;
    if (store.me && std::ranges::none_of(members, [&](const User& u) { return u.id == store.me->id; }))
        members.push_back(*store.me);
    std::ranges::stable_sort(members, {}, [](const User& u) { return ui::lowered_name(u.username); });
    return members;
}

float member_row_height(bool presence_line, std::uint8_t density) {
    const float base = presence_line ? 44 : 42;
    return density == 0 ? base - 6 : density >= 2 ? base + 6 : base;
}

MemberListReport member_list(const MemberListInput& input) {
    MemberListReport report;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::Dummy({1, 20});
    const ui::Response header = ui::allocate({ui::available_width(), 18}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {header.min.x + 16, header.center().y}, ui::Align2::left_center(),
                   i18n::tr_args("Members—{n}", {{"n", input.members.size()}}), ui::family_font("medium", 14),
                   input.theme.text_muted);
    ImGui::Dummy({1, 4});
    for (const auto& member : input.members) member_row(input, member, report);
    if (invite_button_shown(input.members.size()) && invite_button(input)) report.invite = true;
    ImGui::Dummy({1, 36});
    ImGui::PopStyleVar();
    return report;
}

}  // namespace kestrava::friends
