/*
 * Draws the open member menu with ImGui, one frame per call, and reports what the person did as an
 * Outcome; no store is touched and no request is sent from here. run draws the rows first, then
 * the Roles submenu at the coordinates kept in the MemberMenu, and last settles opening, closing
 * and outside presses from what both windows reported. The MemberMenu carries the submenu's state
 * from one frame to the next, so a submenu that opens in one frame is drawn in the following one.
 */
#include "member_menu/member_menu.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "profile_hosts/state.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/theme_palette.hpp"
#include "ui/voice_menu_rows.hpp"
#include "member_menu/widgets.hpp"

namespace kestrava::member_menu {
namespace {

constexpr float kMemberMenuWidth = 204.0f;
constexpr float kRolesWidth = 184.0f;
// A longer role list scrolls inside this height.
constexpr float kRolesMaxHeight = 360.0f;
constexpr float kRolesFitWidth = 200.0f;  // the room the submenu needs on the right
constexpr const char* kMemberMenuName = "##member_menu";
constexpr const char* kRolesMenuName = "##member_roles_menu";
constexpr std::string_view kCopyGlyph = "\uE8EC";
constexpr std::string_view kSubmenuArrow = "\uE76C";

// Gives the untranslated text, marked for the translation catalogue; row_label translates it when
// a row is drawn. Text before \x04 is context for translators and is not part of the label.
const char* entry_label(Entry entry) {
    switch (entry) {
        case Entry::profile: return i18n::marked("Profile");
        case Entry::mention: return i18n::marked("Mention");
        case Entry::message: return i18n::marked("Message");
        case Entry::add_note: return i18n::marked("Add Note");
        case Entry::friend_nickname: return "";
        case Entry::user_volume: return i18n::marked("User Volume");
        case Entry::stream_volume: return i18n::marked("Stream Volume");
        case Entry::local_mute:
            return i18n::marked("a person's menu toggle that silences that person for you alone\x04" "Mute");
        case Entry::deafen: return i18n::marked("Deafen");
        case Entry::change_nickname:
            // The literal is split after \x04 because a hex escape swallows the hex digits that
            // follow it, and the C of "Change" is one.
            return i18n::marked("a member menu's item and its dialog's title, to change a member's nickname\x04" "Change Nickname");
        case Entry::block: return i18n::marked("Block");
        case Entry::unblock: return i18n::marked("Unblock");
        case Entry::roles: return i18n::marked("Roles");
        case Entry::server_mute: return i18n::marked("Server Mute");
        case Entry::server_deafen: return i18n::marked("Server Deafen");
        case Entry::disconnect: return i18n::marked("Disconnect");
        case Entry::timeout: return i18n::marked("Timeout {name}");
        case Entry::remove_timeout: return i18n::marked("Remove timeout from {name}");
        case Entry::kick: return i18n::marked("Kick {name}");
        case Entry::ban: return i18n::marked("Ban {name}");
        case Entry::copy_id: return i18n::marked("Copy User ID");
    }
    // Reached only by a value outside the enumerators; keeping the switch without a default lets
    // the compiler point out a new Entry that has no label.
    return "";
}

// The friend row takes its text from the facts, since it depends on whether a nickname is already
// set. The four {name} rows have the member's name filled in, and the others go through the
// contextual lookup that understands the \x04 prefix.
std::string row_label(const EntryRow& row, const MenuView& view) {
    if (row.entry == Entry::friend_nickname) return std::string(i18n::tr_runtime(view.facts.friend_label.value_or("")));
    switch (row.entry) {
        case Entry::timeout:
        case Entry::remove_timeout:
        case Entry::kick:
        case Entry::ban: return i18n::tr_args(entry_label(row.entry), {{"name", view.name}});
        default: return std::string(i18n::tr_contextual(entry_label(row.entry)));
    }
}

// Opened near an edge, a menu grows back into the screen (by last frame's size).
ImVec2 pivot_for(std::string_view id, ImVec2 at, float width) {
    // A pivot of 1 puts the menu's right or bottom edge at the point instead of its left or top.
    // With a 1000 wide screen, x = 900 and width 204, 1104 passes the edge, so the menu grows
    // leftwards. Without a previous frame the height counts as 0, so the menu first opens
    // downwards.
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto last = ui::previous_area_rect(id);
    const float height = last ? last->w - last->y : 0.0f;
    return {at.x + width > screen.x ? 1.0f : 0.0f, at.y + height > screen.y ? 1.0f : 0.0f};
}

// The Roles row's hover is kept apart from the other rows' because run opens the submenu on the
// one and closes it on the other.
struct RowsDrawn {
    bool roles_hovered = false;
    bool other_hovered = false;
    float roles_top = 0.0f;
    float roles_left = 0.0f, roles_right = 0.0f;  // the Roles row's ends, where the submenu is placed
};

// The row that opens the Roles submenu: a menu row with the submenu's arrow,
// kept lit while the pointer is in the submenu.
ui::Response roles_row(const ui::Palette& palette, std::string_view label, bool open) {
    // The row's rectangle is worked out before it is drawn, so that the fill lands beneath the
    // label. It is skipped while the pointer is on the row itself, where the highlight is left to
    // menu_item.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end{at.x + ui::available_width(), at.y + ui::menu_item_height(true, ui::density_preference())};
    if (open && !(ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(at, end)))
        ImGui::GetWindowDrawList()->AddRectFilled(at, end, ui::imgui(palette.bg_hover), 4.0f);
    return ui::menu_item(palette, std::nullopt, label, kSubmenuArrow, false, true);
}

// Draws the rows in the order given and writes a pick or a volume into outcome. Hover and the
// Roles row's place go back through RowsDrawn, leaving the menu's own state for run to change.
RowsDrawn draw_rows(MemberMenu& menu, const MenuView& view, const style::Theme& theme, Outcome& outcome) {
    const ui::Palette palette = ui::ui_palette(theme);
    RowsDrawn drawn;
    for (const EntryRow& row : view.rows) {
        if (row.separator_before) menu_separator(theme);
        ImGui::PushID(static_cast<int>(row.entry));
        const std::string label = row_label(row, view);
        ui::Response response;
        if (row.kind == RowKind::slider) {
            const bool stream = row.entry == Entry::stream_volume;
            float value = stream ? view.facts.stream_volume.value_or(100.0f) : view.facts.user_volume;
            // The member's id is part of the slider's id, so one member's drag state cannot carry
            // over to another's slider.
            const std::string id = (stream ? "member_menu_stream_volume_" : "member_menu_volume_") + menu.user.id.to_string();
            const auto change = ui::voice_menu::slider_row(theme, id, label, value, 200.0f);
            // A release is reported even when the value did not move in that frame, so the end of
            // a drag reaches the caller through volume_released.
            if (change.changed || change.released) {
                outcome.picked = row.entry;
                outcome.volume = std::clamp(value, 0.0f, 200.0f);
                outcome.volume_released = change.released;
            }
            // IsItemHovered speaks of the last item submitted, so this has to follow the slider
            // directly.
            drawn.other_hovered = drawn.other_hovered || ImGui::IsItemHovered();
            // The slider branch leaves the loop body early and therefore pops its own ID.
            ImGui::PopID();
            continue;
        }
        if (row.kind == RowKind::check) response = check_row(theme, std::nullopt, label, row.checked);
        else if (row.kind == RowKind::submenu) {
            // Read before the row is drawn, because drawing it moves the cursor down.
            drawn.roles_top = ImGui::GetCursorScreenPos().y;
            response = roles_row(palette, label, menu.roles_open);
            drawn.roles_left = response.min.x;
            drawn.roles_right = response.max.x;
        } else
            response = ui::menu_item(palette, row.entry == Entry::copy_id ? std::optional(kCopyGlyph) : std::nullopt, label,
                                     std::nullopt, row.kind == RowKind::danger, true);
        if (row.kind == RowKind::submenu) drawn.roles_hovered = response.hovered;
        else drawn.other_hovered = drawn.other_hovered || response.hovered;
        if (response.clicked) {
            // A click on Roles counts as hovering it, which opens the submenu, and is not reported
            // as a pick.
            if (row.kind == RowKind::submenu) drawn.roles_hovered = true;
            else outcome.picked = row.entry;
        }
        ImGui::PopID();
    }
    return drawn;
}

// The menu's floating frame at its place, its rows inside without spacing.
overlays::WindowRect member_menu_popup(MemberMenu& menu, const MenuView& view, const style::Theme& theme, Outcome& outcome,
                                       RowsDrawn& drawn) {
    return overlays::framed_window(
        kMemberMenuName,
        {.pos = menu.at, .pivot = pivot_for(kMemberMenuName, menu.at, kMemberMenuWidth), .width = kMemberMenuWidth,
         .height = std::nullopt, .padding = {8, 8}},
        popup_look(theme), [&] {
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            drawn = draw_rows(menu, view, theme, outcome);
            ImGui::PopStyleVar();
        });
}

// Beside the Roles row, overlapping its end by 4 points where the screen has
// room on the right, else over its start the same way; 9 points above its top.
overlays::WindowRect roles_submenu(const MemberMenu& menu, const MenuView& view, const style::Theme& theme,
                                   Outcome& outcome) {
    // With a 1000 wide screen and the row ending at 700, 696 + 200 fits within 996 and the submenu
    // opens to the right. A row ending at 810 would need 1006, so the submenu's right edge goes 4
    // points inside the row's left end instead.
    const float screen = ImGui::GetIO().DisplaySize.x;
    const bool right = menu.roles_right - 4 + kRolesFitWidth <= screen - 4;
    const ImVec2 at{right ? menu.roles_right - 4 : menu.roles_left + 4, menu.roles_anchor - 9};
    return overlays::framed_window(
        kRolesMenuName, {.pos = at, .pivot = {right ? 0.0f : 1.0f, 0.0f}, .width = kRolesWidth, .height = std::nullopt, .padding = {8, 8}},
        popup_look(theme), [&] {
            // A short list gets exactly the height of its rows.
            const float height = std::min(kRolesMaxHeight, static_cast<float>(view.roles.size()) *
                                                                check_row_height(ui::density_preference()));
            // Rows touch: with the toolkit's spacing between them the list would scroll at any length.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            ImGui::BeginChild("##member_roles_list", {0, height}, false, ImGuiWindowFlags_NoBackground);
            for (const RoleRow& role : view.roles) {
                ImGui::PushID(role.id.to_string().c_str());
                // A role colour of 0 means no colour, so the dot takes the theme's normal colour,
                // packed as 0xRRGGBB like the role colours.
                const ui::Color32 none = theme.interactive_normal;
                const std::uint32_t dot = role.color != 0 ? role.color
                                                          : (std::uint32_t{none.r} << 16) | (std::uint32_t{none.g} << 8) | none.b;
                const ui::Response r = check_row(theme, dot, role.name, role.has, role.editable);
                // A click asks for the opposite of what the member has now. It leaves picked
                // empty, so giving several roles in a row does not close the menu.
                if (r.clicked) outcome.role = std::pair{role.id, !role.has};
                ImGui::PopID();
            }
            ImGui::EndChild();
            ImGui::PopStyleVar();
        });
}

}  // namespace

Outcome run(MemberMenu& menu, const MenuView& view, const style::Theme& theme, std::uint64_t frame, bool escape) {
    Outcome outcome;
    RowsDrawn drawn;
    const overlays::WindowRect rect = member_menu_popup(menu, view, theme, outcome, drawn);
    std::optional<overlays::WindowRect> roles;
    // The roles list is filled only while the submenu is open, so it can still be empty here and
    // nothing is drawn then.
    if (menu.roles_open && !view.roles.empty()) roles = roles_submenu(menu, view, theme, outcome);
    // The submenu stays while the pointer is in it or on the Roles row; another row closes it.
    if (drawn.roles_hovered && !menu.roles_open) {
        // The row's place is stored once, on opening, and the submenu stays there while it is
        // open. It was not drawn in this frame, hence the request for another.
        menu.roles_open = true;
        menu.roles_anchor = drawn.roles_top;
        menu.roles_left = drawn.roles_left;
        menu.roles_right = drawn.roles_right;
        outcome.redraw = true;
    } else if (drawn.other_hovered) {
        menu.roles_open = false;
    }
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    // A press inside the submenu is not outside, though it lies beyond the menu's own rectangle.
    // The frame check keeps the click that opened the menu from closing it at once.
    const bool outside = pressed && !rect.contains(pointer) && !(roles && roles->contains(pointer)) &&
                         profile_hosts::outside_press_counts(frame, menu.opened_frame);
    const bool closing_pick = outcome.picked && !keeps_menu_open(*outcome.picked);
    outcome.close = closing_pick || escape || outside;
    return outcome;
}

}  // namespace kestrava::member_menu
