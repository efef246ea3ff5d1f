#include "profile_hosts/more_menu.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "account_menu/copy_entries.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/fitted_text.hpp"
#include "ui/host_frames.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr float kMenuWidth = 152.0f;
constexpr float kInviteWidth = 264.0f;
constexpr float kCopyWidth = 172.0f;
constexpr std::uint64_t kCreateInvite = 1;  // the permission bit

// A framed floating window; returns where it lies.
overlays::WindowRect floating(const char* id, ImVec2 pos, ImVec2 pivot, float width, const style::Theme& theme,
                              const std::function<void()>& body) {
    const ui::HostFrame frame = ui::channel_menu_frame(theme);
    return overlays::framed_window(
        id, {.pos = pos, .pivot = pivot, .width = width, .height = std::nullopt, .padding = frame.padding}, frame.look, body);
}

constexpr ui::Color32 kHoverFill{25, 24, 23, 41};

// A menu row: its label 8 points in, a chevron for a sub-menu.
// A sub-menu's row stays lit while its sub-menu is open.
ui::Response menu_row(const std::string& label, bool submenu, const style::Theme& theme, float size = 14.0f,
                      bool danger = false, bool lit = false) {
    const ui::Response r = ui::allocate({ui::available_width(), 32.0f}, ui::Sense::click);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::pointing_hand_on_hover(r);
    if (r.hovered || lit) list.AddRectFilled(r.min, r.max, ui::imgui(kHoverFill), 4.0f);
    const float y = r.center().y;
    // The label ends in "…" before the sub-menu's chevron (centred 12 in from the end, 16 wide) or the row's end.
    const float label_right = submenu ? r.max.x - 24 : r.max.x - 8;
    ui::paint_fitted_text(list, {r.min.x + 8, y}, ui::Align2::left_center(), label, ui::default_font(size),
                          danger ? theme.danger : theme.interactive_normal, label_right - (r.min.x + 8));
    if (submenu)
        ui::paint_text(list, {r.max.x - 12, y}, ui::Align2::center_center(), "\U000F101C",
                       ui::family_font("icons", 16.0f), theme.interactive_normal);
    return r;
}

// A row's label; empty for a separator.
std::string row_label(MenuRow row) {
    switch (row) {
    case MenuRow::view_full_profile: return std::string(i18n::tr("View Full Profile"));
    case MenuRow::share_profile: return std::string(i18n::tr("Share Profile"));
    case MenuRow::invite: return std::string(i18n::tr("Invite to Server"));
    case MenuRow::separator: return {};
    case MenuRow::ignore: return std::string(i18n::tr("Ignore"));
    case MenuRow::unignore: return std::string(i18n::tr("Unignore"));
    case MenuRow::block: return std::string(i18n::tr("Block"));
    case MenuRow::unblock: return std::string(i18n::tr("Unblock"));
    case MenuRow::copy_info: return std::string(i18n::tr("Copy User Info"));
    }
    return {};
}

// The widest a menu grows for its labels; a longer one still ends in "…".
constexpr float kWidestMenu = 360.0f;

// The width a row's label needs in a menu: the frame's padding of 8 each
// side, the label 8 in, and 8 or a sub-menu chevron's 24 after it.
float row_width_for(const std::string& label, float size, bool submenu) {
    return ui::measure(label, ui::default_font(size)).x + 16 + 8 + (submenu ? 24 : 8);
}

// 152 points, or wide enough for the longest label (with a sub-menu's
// chevron) up to kWidestMenu.
float menu_width(std::span<const MenuRow> rows) {
    float width = kMenuWidth;
    for (const MenuRow row : rows)
        width = std::max(width, row_width_for(row_label(row), 14, row == MenuRow::invite || row == MenuRow::copy_info));
    return std::min(std::ceil(width), kWidestMenu);
}

// The copy items' sub-menu: 172 points, or wide enough for its longest label up to kWidestMenu.
float copy_menu_width(std::span<const account_menu::CopyEntry> entries) {
    float width = kCopyWidth;
    for (const auto& entry : entries) width = std::max(width, row_width_for(entry.label, 13, false));
    return std::min(std::ceil(width), kWidestMenu);
}

// 8 points, a full-width line, 9 points.
void menu_separator(const style::Theme& theme) {
    ImGui::Dummy({0, 8});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + ui::available_width(), at.y}, ui::imgui(theme.border), 1.0f);
    ImGui::Dummy({0, 9});
}

// The servers' list scrolls once it would pass the screen's bottom edge
// (16 points kept free, and the frame's padding).
float invite_list_height(float rows, float top) {
    const float room = ImGui::GetIO().DisplaySize.y - 16.0f - 16.0f - top;
    return std::max(32.0f, std::min(rows, room));
}

// The servers a person may invite to, one row each; the clicked one.
std::optional<discord::model::Id> invite_list(std::span<const InviteTarget> targets, const style::Theme& theme, float height) {
    std::optional<discord::model::Id> clicked;
    ImGui::BeginChild("##invite_servers", {0, height}, false, ImGuiWindowFlags_NoBackground);
    for (const auto& target : targets) {
        ImGui::PushID(static_cast<int>(target.guild.get() ^ (target.guild.get() >> 32)));
        if (menu_row(target.name, false, theme).clicked) clicked = target.guild;
        ImGui::PopID();
    }
    ImGui::EndChild();
    return clicked;
}

}  // namespace

std::vector<MenuRow> menu_rows(bool own, bool bot, bool blocked, bool ignored, bool can_invite) {
    std::vector<MenuRow> rows{MenuRow::view_full_profile};
    if (!bot) rows.push_back(MenuRow::share_profile);
    if (can_invite && !bot && !own) rows.push_back(MenuRow::invite);
    const auto separate = [&rows] {
        if (!rows.empty()) rows.push_back(MenuRow::separator);
    };
    if (!own) {
        separate();
        if (!bot && !blocked) rows.push_back(ignored ? MenuRow::unignore : MenuRow::ignore);
        rows.push_back(blocked ? MenuRow::unblock : MenuRow::block);
    }
    separate();
    rows.push_back(MenuRow::copy_info);
    return rows;
}

std::vector<InviteTarget> invite_targets(const Store& store, const discord::model::User& user,
                                         std::span<const discord::model::Id> mutual_guilds) {
    std::vector<InviteTarget> out;
    if (user.bot || (store.me && store.me->id == user.id)) return out;
    for (const auto guild : store.guild_ids) {
        if (std::ranges::find(mutual_guilds, guild) != mutual_guilds.end()) continue;
        const auto known = store.guilds.find(guild);
        if (known == store.guilds.end() || !(store.guild_permissions(guild) & kCreateInvite)) continue;
        if (!store.default_channel(guild)) continue;
        out.push_back({guild, known->second.name});
    }
    return out;
}

std::vector<discord::model::Id> known_mutual_guilds(const Store& store, discord::model::Id user) {
    std::vector<discord::model::Id> out;
    for (const auto guild : store.guild_ids)
        if (store.members.find(GuildUser{guild, user}) != store.members.end()) out.push_back(guild);
    return out;
}

namespace {

MenuAction toggle(MenuAction::Kind kind, bool on) {
    MenuAction action;
    action.kind = kind;
    action.on = on;
    return action;
}

}  // namespace

SubMenuPlace sub_menu_place(float menu_left, float menu_right, float row_y, float width, float screen_width) {
    const float left = menu_right - 4.0f;
    if (left + width + 16.0f > screen_width) return {{menu_left + 4.0f, row_y - 9.0f}, {1.0f, 0.0f}};
    return {{left, row_y - 9.0f}, {0.0f, 0.0f}};
}

MoreMenuResult run_more_menu(ProfileMenu& menu, const MoreMenuInputs& in) {
    MoreMenuResult result;
    const auto sub_row = [&](const std::string& label, SubMenu kind) {
        const auto row = menu_row(label, true, in.theme, 14.0f, false, menu.sub == kind);
        if (row.hovered || row.clicked) {
            menu.sub = kind;
            menu.sub_y = row.min.y;
        }
    };
    // A plain row: hovering it closes an open sub-menu.
    const auto plain_row = [&](const std::string& label) {
        const auto row = menu_row(label, false, in.theme);
        if (row.hovered) menu.sub = SubMenu::none;
        return row.clicked;
    };
    const std::vector<MenuRow> rows = menu_rows(in.own, in.bot, in.blocked, in.ignored, !in.invite_targets.empty());
    const overlays::WindowRect rect = floating("##profile_more", menu.anchor, {0, 0}, menu_width(rows), in.theme, [&] {
        for (const MenuRow row : rows) {
            switch (row) {
                case MenuRow::view_full_profile:
                    if (plain_row(row_label(row))) result.action.kind = MenuAction::Kind::view_full_profile;
                    break;
                case MenuRow::share_profile:
                    if (plain_row(row_label(row))) result.action.kind = MenuAction::Kind::share_profile;
                    break;
                case MenuRow::invite: sub_row(row_label(row), SubMenu::invite); break;
                case MenuRow::separator: menu_separator(in.theme); break;
                case MenuRow::ignore:
                case MenuRow::unignore:
                    if (plain_row(row_label(row))) result.action = toggle(MenuAction::Kind::ignore, row == MenuRow::ignore);
                    break;
                case MenuRow::block:
                case MenuRow::unblock: {
                    const auto r = menu_row(row_label(row), false, in.theme, 14.0f, true);
                    if (r.hovered) menu.sub = SubMenu::none;
                    if (r.clicked) result.action = toggle(MenuAction::Kind::block, row == MenuRow::block);
                    break;
                }
                case MenuRow::copy_info: sub_row(row_label(row), SubMenu::copy); break;
            }
        }
    });
    if (menu.sub == SubMenu::invite && in.invite_targets.empty()) menu.sub = SubMenu::none;
    overlays::WindowRect sub_rect;
    if (menu.sub != SubMenu::none) {
        const bool invite = menu.sub == SubMenu::invite;
        const auto copies = invite ? std::vector<account_menu::CopyEntry>{} : account_menu::copy_entries(menu.user, in.banner);
        const float width = invite ? kInviteWidth : copy_menu_width(copies);
        const auto place = sub_menu_place(rect.min.x, rect.max.x, menu.sub_y, width, ImGui::GetIO().DisplaySize.x);
        sub_rect = floating(invite ? "##profile_more_sub0" : "##profile_more_sub1", place.pos, place.pivot, width,
                            in.theme, [&] {
                                if (invite) {
                                    const float rows = static_cast<float>(in.invite_targets.size()) *
                                                       (32.0f + ImGui::GetStyle().ItemSpacing.y);
                                    if (const auto guild = invite_list(in.invite_targets, in.theme,
                                                                       invite_list_height(rows, place.pos.y))) {
                                        result.action.kind = MenuAction::Kind::invite;
                                        result.action.guild = *guild;
                                    }
                                    return;
                                }
                                for (const auto& entry : copies) {
                                    ImGui::PushID(entry.label.c_str());
                                    const auto r = menu_row(entry.label, false, in.theme, 13.0f);
                                    ImGui::PopID();
                                    if (r.clicked) result.action = {MenuAction::Kind::copy, entry.text, entry.notice};
                                }
                            });
    }
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    const bool outside = pressed && !rect.contains(pointer) && !(menu.sub != SubMenu::none && sub_rect.contains(pointer));
    result.close = result.action.kind != MenuAction::Kind::none || in.escape ||
                   (outside && outside_press_counts(in.frame, menu.opened_frame));
    return result;
}

}  // namespace kestrava::profile_hosts
