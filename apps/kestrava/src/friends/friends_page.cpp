#include "friends/friends_page.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/chips.hpp"
#include "ui/cursor.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/presence_line.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::friends {
namespace {

using ui::Color32;

constexpr float kRowHeight = 62;
constexpr Color32 kSeparator = Color32{19, 18, 17, 31};
constexpr Color32 kAcceptHover = Color32::from_rgb(76, 181, 155);

ImU32 colour_of(Color32 colour) { return ui::imgui(colour); }

ImGuiID button_id(Id user, bool second) {
    const std::string key = "friend_btn" + user.to_string() + (second ? "1" : "0");
    return ImGui::GetID(key.data(), key.data() + key.size());
}

void heading(const style::Theme& theme, const std::string& text) {
    const ui::Response band = ui::allocate({ui::available_width(), 50}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {band.min.x + 10, band.min.y + 25}, ui::Align2::left_center(), text,
                   ui::default_font(14), theme.text_normal);
}

Point pointer_or(const ui::Response& row) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (ImGui::IsMousePosValid(&mouse)) return {mouse.x, mouse.y};
    const ImVec2 c = row.center();
    return {c.x, c.y};
}

void paint_subtitle(ImDrawList& list, const FriendSubtitle& line, float x, float y, const style::Theme& theme) {
    using Kind = FriendSubtitle::Kind;
    const auto font = ui::default_font(14);
    if (line.kind == Kind::activity || line.kind == Kind::voice) {
        ui::paint_text(list, {x + 7, y}, ui::Align2::center_center(), line.icon, ui::family_font("icons", 13),
                       theme.text_muted);
        const ImVec4 used = ui::paint_text_with_emoji(list, line.text, font, theme.text_muted, x + 18, y);
        if (line.more > 0)
            ui::paint_text(list, {used.z + 4, y}, ui::Align2::left_center(), "+" + std::to_string(line.more), font,
                           theme.text_muted);
        return;
    }
    float text_x = x;
    if (line.emoji_image) {
        const ImVec2 min{x, y - 8}, max{x + 16, y + 8};
        const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
        if (min.x >= clip_min.x && min.y >= clip_min.y && max.x <= clip_max.x && max.y <= clip_max.y)
            ui::paint_image_cover(list, min, max, *line.emoji_image, 0);
        text_x = x + 20;
    }
    ui::paint_text_with_emoji(list, line.text, font, theme.text_muted, text_x, y);
}

// The buttons take the pointer before the row under them does.
void row_buttons(const PageInput& input, const FriendRow& row, ImVec2 row_min, ImVec2 row_max,
                 std::optional<FriendAction>& action, bool& acted, bool& over_button) {
    const auto& theme = input.theme;
    const float right = row_max.x - 10;
    const float cy = (row_min.y + row_max.y) / 2;
    const RowControls controls = row_controls(row.kind, input.pending.contains(row.user_id));
    auto& list = *ImGui::GetWindowDrawList();
    if (controls.spinner_offset) {
        const ImVec2 c{right - *controls.spinner_offset, cy};
        list.AddCircleFilled(c, 18, colour_of(theme.bg_secondary), 32);
        paint_turning_ring(list, c, 18, theme.interactive_normal);
        return;
    }
    for (std::size_t i = 0; i < controls.buttons.size(); ++i) {
        const RowButton& button = controls.buttons[i];
        const std::optional<Color32> hover = button.danger_hover   ? std::optional(theme.danger)
                                             : button.accept_hover ? std::optional(kAcceptHover)
                                                                   : std::nullopt;
        const ui::Response r = round_icon_button(button_id(row.user_id, i > 0), {right - button.offset, cy},
                                                 button.icon, button.tooltip, hover, theme);
        over_button = over_button || r.hovered;
        if (!r.clicked) continue;
        acted = true;
        FriendAction out{.kind = button.action, .id = row.user_id};
        if (button.action == kUserMenu) out.position = {r.min.x, r.max.y + 4};
        action = out;
    }
}

void friend_row(const PageInput& input, const FriendRow& row, bool after_heading, std::optional<FriendAction>& action) {
    const auto& theme = input.theme;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 row_min = ImGui::GetCursorScreenPos();
    const ImVec2 row_max{row_min.x + ui::available_width(), row_min.y + kRowHeight};
    bool acted = false, over_button = false;
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    row_buttons(input, row, row_min, row_max, action, acted, over_button);
    list.ChannelsSetCurrent(0);
    const ui::Response area = ui::allocate({row_max.x - row_min.x, kRowHeight}, ui::Sense::click);
    ui::pointing_hand_on_hover(area);
    const bool hovered = area.hovered || over_button;
    if (hovered) list.AddRectFilled(area.min, area.max, colour_of(theme.bg_hover), 8);
    else if (!after_heading)
        list.AddLine({area.min.x + 10, area.min.y + 0.5f}, {area.max.x - 10, area.min.y + 0.5f}, colour_of(kSeparator), 1);
    const float cy = area.center().y;
    const ImVec2 avatar_min{area.min.x + 10, cy - 16}, avatar_max{area.min.x + 42, cy + 16};
    ui::avatar(list, avatar_min, avatar_max, ui::user_avatar_uri(*row.user, 64, hovered), row.display_name);
    if (const auto decoration = ui::avatar_decoration_url(*row.user, hovered))
        ui::paint_image_cover(list, {avatar_min.x - 3.2f, avatar_min.y - 3.2f}, {avatar_max.x + 3.2f, avatar_max.y + 3.2f},
                              *decoration, 0);
    const bool is_friend = row.kind == kFriend;
    if (is_friend)
        ui::paint_status_dot(list, input.store.display_status(row.user_id),
                             hovered ? composed_over(theme.bg_primary, theme.bg_hover) : theme.bg_primary,
                             {avatar_max.x - 4, avatar_max.y - 4}, 5);

    const float x = avatar_max.x + 12;
    const float name_y = cy - 9, second_y = cy + 10;
    const float clip_right = area.max.x - 10 - (is_friend || row.kind == kIncoming ? 92.0f : 46.0f);
    list.PushClipRect({x, area.min.y}, {clip_right, area.max.y}, true);
    const ImVec4 name = ui::paint_text_with_emoji(list, row.display_name, ui::family_font("bold", 16),
                                                  theme.header_primary, x, name_y);
    float after = name.z;
    if (const auto [tagged, tag_right] = ui::paint_app_tag(list, *row.user, input.palette, after + 4, name_y); tagged)
        after = tag_right;
    if (const auto tag = row.user->server_tag())
        after += 4 + ui::paint_chip(list, tag->first, tag->second, after + 4, name_y, input.palette);
    const auto small = ui::default_font(14);
    if (!is_friend)
        ui::paint_text(list, {x, second_y}, ui::Align2::left_center(), row.user->username, small, theme.text_muted);
    else {
        if (hovered)
            ui::paint_text(list, {after + 5, name_y}, ui::Align2::left_center(), row.user->username, small,
                           theme.text_muted);
        paint_subtitle(list, friend_subtitle(input.store, row.user_id), x, second_y, theme);
    }
    list.PopClipRect();

    list.ChannelsMerge();
    if (acted) return;
    if (area.clicked)
        action = FriendAction{.kind = is_friend ? kMessage : kProfile, .id = row.user_id, .position = pointer_or(area)};
    else if (area.secondary_clicked)
        action = FriendAction{.kind = kUserMenu, .id = row.user_id, .position = pointer_or(area)};
}

}  // namespace

Color32 composed_over(Color32 base, Color32 over) {
    const auto channel = [&](std::uint8_t o, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::min(255, o + b * (255 - over.a) / 255));
    };
    return Color32{channel(over.r, base.r), channel(over.g, base.g), channel(over.b, base.b), 255};
}

void paint_turning_ring(ImDrawList& list, ImVec2 centre, float size, Color32 colour) {
    const float start = static_cast<float>(std::fmod(ImGui::GetTime() * 6.0, 2 * std::numbers::pi));
    list.PathArcTo(centre, size / 2 - 1, start, start + 4.0f, 16);
    list.PathStroke(colour_of(colour), 0, 2.0f);
}

ui::Response round_icon_button(ImGuiID id, ImVec2 centre, std::string_view icon, std::string_view tooltip,
                               std::optional<Color32> hover, const style::Theme& theme) {
    const ui::Response r = ui::interact({centre.x - 18, centre.y - 18}, {centre.x + 18, centre.y + 18}, id,
                                        ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled(centre, 18, colour_of(theme.bg_secondary), 32);
    const Color32 glyph = r.hovered ? hover.value_or(theme.interactive_hover) : theme.interactive_normal;
    if (icon.empty()) {
        for (const float dx : {-5.0f, 0.0f, 5.0f}) list.AddCircleFilled({centre.x + dx, centre.y}, 1.8f, colour_of(glyph), 8);
    } else {
        ui::paint_text(list, centre, ui::Align2::center_center(), std::string(icon), ui::family_font("icons", 17), glyph);
    }
    ui::tooltip_text_on_hover(r, std::string(i18n::tr_runtime(tooltip)));
    return r;
}

std::string_view empty_list_text(FriendsTab tab, bool searching) {
    if (searching) return i18n::marked("No one found with that name.");
    switch (tab) {
        case kOnlineTab: return i18n::marked("No one's around right now.");
        case kPendingTab: return i18n::marked("There are no pending friend requests.");
        case kBlockedTab: return i18n::marked("You haven't blocked anyone.");
        default: return i18n::marked("No friends here yet. Invite someone to your server!");
    }
}

void friends_page(const PageInput& input, std::optional<FriendAction>& action) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    const float clip_top = ImGui::GetWindowDrawList()->GetClipRectMin().y;
    const float clip_bottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    float skipped = 0;
    bool after_heading = false;
    for (const PageItem& item : page_plan(input.list, input.tab)) {
        if (item.kind == PageItem::Kind::row) {
            const float top = ImGui::GetCursorScreenPos().y + skipped;
            if (top + item.height <= clip_top || top >= clip_bottom) {
                skipped += item.height;
                after_heading = false;
                continue;
            }
        }
        if (skipped > 0) ImGui::Dummy({1, std::exchange(skipped, 0.0f)});
        switch (item.kind) {
            case PageItem::Kind::heading: heading(input.theme, item.text); break;
            case PageItem::Kind::gap: ImGui::Dummy({1, item.height}); break;
            case PageItem::Kind::row: friend_row(input, input.list.rows[item.row], after_heading, action); break;
        }
        after_heading = item.kind == PageItem::Kind::heading;
    }
    if (skipped > 0) ImGui::Dummy({1, skipped});
    ImGui::PopStyleVar();
}

}  // namespace kestrava::friends
