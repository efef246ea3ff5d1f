#include "server_settings/permission_grid.hpp"

#include <array>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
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
constexpr std::array<PermissionRow, 12> kRoleRows{{{0x8, i18n::marked("Administrator")},
                                                   {0x20, i18n::marked("Manage Server")},
                                                   {0x10000000, i18n::marked("Manage Roles")},
                                                   {0x10, i18n::marked("Manage Channels")},
                                                   {0x2, i18n::marked("Kick Members")},
                                                   {0x4, i18n::marked("Ban Members")},
                                                   {0x10000000000, i18n::marked("Timeout Members")},
                                                   {0x80, i18n::marked("View Audit Log")},
                                                   {0x400, i18n::marked("View Channels")},
                                                   {0x800, i18n::marked("Send Messages")},
                                                   {0x2000, i18n::marked("Manage Messages")},
                                                   {0x100000, i18n::marked("Connect")}}};

}  // namespace

std::span<const PermissionRow> permission_rows(int grid_kind) {
    switch (grid_kind) {
        case 1: return kTextRows;
        case 2: return kVoiceRows;
        case 3: return kCategoryRows;
        default: return kRoleRows;
    }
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
