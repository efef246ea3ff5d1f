#include "server_settings/permission_grid.hpp"

#include <array>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/rules.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace {

constexpr PermissionRow kView{0x400, i18n::marked("View Channel")};
constexpr PermissionRow kManageChannel{0x10, i18n::marked("Manage Channel")};
constexpr PermissionRow kManagePermissions{0x10000000, i18n::marked("Manage Permissions")};
constexpr PermissionRow kInvite{0x1, i18n::marked("Create Invite")};

constexpr std::array<PermissionRow, 10> kTextRows{{kView, kManageChannel, kManagePermissions, kInvite,
                                                   {0x800, i18n::marked("Send Messages")},
                                                   {0x4000, i18n::marked("Embed Links")},
                                                   {0x8000, i18n::marked("Attach Files")},
                                                   {0x40, i18n::marked("Add Reactions")},
                                                   {0x20000, i18n::marked("Mention @everyone, @here and All Roles")},
                                                   {0x2000, i18n::marked("Manage Messages")}}};
constexpr std::array<PermissionRow, 9> kVoiceRows{{kView, kManageChannel, kManagePermissions, kInvite,
                                                   {0x100000, i18n::marked("Connect")},
                                                   {0x200000, i18n::marked("Speak")},
                                                   {0x200, i18n::marked("Video")},
                                                   {0x400000, i18n::marked("Mute Members")},
                                                   {0x1000000, i18n::marked("Move Members")}}};
constexpr std::array<PermissionRow, 8> kCategoryRows{{kView, kManageChannel, kManagePermissions, kInvite,
                                                      {0x800, i18n::marked("Send Messages")},
                                                      {0x100000, i18n::marked("Connect")},
                                                      {0x200000, i18n::marked("Speak")},
                                                      {0x2000, i18n::marked("Manage Messages")}}};
constexpr PermissionRow bit_row(int bit, std::string_view label) { return {std::uint64_t{1} << bit, label}; }

constexpr std::array<PermissionRow, 9> kGeneralRows{{bit_row(10, i18n::marked("View Channels")),
                                                     bit_row(4, i18n::marked("Manage Channels")),
                                                     bit_row(28, i18n::marked("Manage Roles")),
                                                     bit_row(43, i18n::marked("Create Expressions")),
                                                     bit_row(30, i18n::marked("Manage Expressions")),
                                                     bit_row(7, i18n::marked("View Audit Log")),
                                                     bit_row(19, i18n::marked("View Server Insights")),
                                                     bit_row(29, i18n::marked("Manage Webhooks")),
                                                     bit_row(5, i18n::marked("Manage Server"))}};
constexpr std::array<PermissionRow, 6> kMembershipRows{{bit_row(0, i18n::marked("Create Invite")),
                                                        bit_row(26, i18n::marked("Change Nickname")),
                                                        bit_row(27, i18n::marked("Manage Nicknames")),
                                                        bit_row(1, i18n::marked("Kick Members")),
                                                        bit_row(2, i18n::marked("Ban Members")),
                                                        bit_row(40, i18n::marked("Timeout Members"))}};
constexpr std::array<PermissionRow, 17> kTextChannelRows{{bit_row(11, i18n::marked("Send Messages")),
                                                          bit_row(38, i18n::marked("Send Messages in Threads")),
                                                          bit_row(35, i18n::marked("Create Public Threads")),
                                                          bit_row(36, i18n::marked("Create Private Threads")),
                                                          bit_row(14, i18n::marked("Embed Links")),
                                                          bit_row(15, i18n::marked("Attach Files")),
                                                          bit_row(6, i18n::marked("Add Reactions")),
                                                          bit_row(18, i18n::marked("Use External Emoji")),
                                                          bit_row(37, i18n::marked("Use External Stickers")),
                                                          bit_row(17, i18n::marked("Mention @everyone, @here and All Roles")),
                                                          bit_row(13, i18n::marked("Manage Messages")),
                                                          bit_row(34, i18n::marked("Manage Threads")),
                                                          bit_row(16, i18n::marked("Read Message History")),
                                                          bit_row(12, i18n::marked("Send Text-to-Speech Messages")),
                                                          bit_row(31, i18n::marked("Use Application Commands")),
                                                          bit_row(46, i18n::marked("Send Voice Messages")),
                                                          bit_row(49, i18n::marked("Create Polls"))}};
constexpr std::array<PermissionRow, 11> kVoiceChannelRows{{bit_row(20, i18n::marked("Connect")),
                                                           bit_row(21, i18n::marked("Speak")),
                                                           bit_row(9, i18n::marked("Video")),
                                                           bit_row(42, i18n::marked("Use Soundboard")),
                                                           bit_row(45, i18n::marked("Use External Sounds")),
                                                           bit_row(25, i18n::marked("Use Voice Activity")),
                                                           bit_row(8, i18n::marked("Priority Speaker")),
                                                           bit_row(22, i18n::marked("Mute Members")),
                                                           bit_row(23, i18n::marked("Deafen Members")),
                                                           bit_row(24, i18n::marked("Move Members")),
                                                           bit_row(48, i18n::marked("Set Voice Channel Status"))}};
constexpr std::array<PermissionRow, 2> kEventRows{{bit_row(44, i18n::marked("Create Events")),
                                                   bit_row(33, i18n::marked("Manage Events"))}};
constexpr std::array<PermissionRow, 1> kAdvancedRows{{bit_row(3, i18n::marked("Administrator"))}};

constexpr std::array<PermissionGroup, 6> kRoleGroups{{{i18n::marked("GENERAL SERVER PERMISSIONS"), kGeneralRows},
                                                      {i18n::marked("MEMBERSHIP PERMISSIONS"), kMembershipRows},
                                                      {i18n::marked("TEXT CHANNEL PERMISSIONS"), kTextChannelRows},
                                                      {i18n::marked("VOICE CHANNEL PERMISSIONS"), kVoiceChannelRows},
                                                      {i18n::marked("EVENTS PERMISSIONS"), kEventRows},
                                                      {i18n::marked("ADVANCED PERMISSIONS"), kAdvancedRows}}};

}  // namespace

std::span<const PermissionRow> permission_rows(int grid_kind) {
    switch (grid_kind) {
        case 1: return kTextRows;
        case 2: return kVoiceRows;
        default: return kCategoryRows;
    }
}

std::span<const PermissionGroup> role_permission_groups() { return kRoleGroups; }

std::vector<MatchedGroup> matching_permissions(std::string_view search) {
    const std::string wanted = lower_case(trimmed(search));
    std::vector<MatchedGroup> groups;
    for (const auto& group : kRoleGroups) {
        MatchedGroup matched{.heading = group.heading, .rows = {}};
        for (const auto& row : group.rows)
            if (wanted.empty() || lower_case(i18n::tr_runtime(row.label)).find(wanted) != std::string::npos)
                matched.rows.push_back(row);
        if (!matched.rows.empty()) groups.push_back(std::move(matched));
    }
    return groups;
}

bool tri_state_row(const ui::Palette& palette, const PermissionRow& row, std::uint64_t& allow, std::uint64_t& deny) {
    ImGui::PushID(static_cast<int>(row.bit ^ (row.bit >> 32)));
    const float width = ui::available_width();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ui::paint_text(*ImGui::GetWindowDrawList(), {top.x, top.y + 20}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(row.label)), ui::default_font(15), palette.text_normal);
    bool changed = false;
    const auto cell = [&](float x, std::string_view glyph, bool on, ui::Color32 colour, auto apply) {
        const ui::Response r = ui::interact({x, top.y + 6}, {x + 28, top.y + 34}, ImGui::GetID(glyph.data()), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        auto& list = *ImGui::GetWindowDrawList();
        if (on) list.AddRectFilled(r.min, r.max, ui::imgui(colour), 4);
        else if (r.hovered) list.AddRect(r.min, r.max, ui::imgui(palette.text_muted), 4);
        ui::paint_text(list, r.center(), ui::Align2::center_center(), std::string(glyph), ui::default_font(15),
                       on ? ui::Color32::from_rgb(255, 255, 255) : palette.text_muted);
        if (r.clicked) {
            apply();
            changed = true;
        }
    };
    const std::uint64_t bit = row.bit;
    const float right = top.x + width;
    cell(right - 96, "✗", (deny & bit) != 0, palette.danger, [&] { allow &= ~bit, deny |= bit; });
    cell(right - 64, "/", !((allow | deny) & bit), palette.interactive_muted, [&] { allow &= ~bit, deny &= ~bit; });
    cell(right - 32, "✓", (allow & bit) != 0, ui::Color32::from_rgb(0x23, 0xa5, 0x59), [&] { deny &= ~bit, allow |= bit; });
    ImGui::Dummy({width, 40});
    ImGui::PopID();
    return changed;
}

bool permission_switch(const ui::Palette& palette, const PermissionRow& row, std::uint64_t& bits) {
    bool on = (bits & row.bit) != 0;
    ImGui::PushID(static_cast<int>(row.bit ^ (row.bit >> 32)));
    const bool changed = ui::setting_row(palette, row.label, std::nullopt, on);
    ImGui::PopID();
    if (changed) bits = on ? bits | row.bit : bits & ~row.bit;
    return changed;
}

}  // namespace kestrava::server_settings
