// The Roles page: the role list with its search and "Create Role", and the
// least role editor (name, colour, display switches, permissions, delete).

#include <algorithm>
#include <array>
#include <span>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "server_settings/colour_picker.hpp"
#include "server_settings/permission_grid.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/child_window.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace {

// Role colours are 24-bit 0xRRGGBB numbers, and 0 means that no colour is set, not black; it is
// painted as the grey #99AAB5. Otherwise each byte is shifted down and masked: 0x1ABC9C gives red
// 0x1A, green 0xBC and blue 0x9C.
ui::Color32 role_colour(std::uint32_t colour) {
    if (colour == 0) return ui::Color32::from_rgb(0x99, 0xAA, 0xB5);
    return ui::Color32::from_rgb(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
}

// Width of the role list at the editor's left; role_editor subtracts it again to find the width of
// the right column.
constexpr float kListColumn = 180;

// Another role of the editor's list is opened only when nothing is unsaved; else the bar shakes.
void select_role(const PageView& view, const RoleEntry& role, Id everyone) {
    // The order matters: choosing the open role again is a no-op and must not shake the bar, and
    // the check for unsaved edits comes before anything in the draft is touched. Clearing the form
    // makes role_editor read the new role's values on its next call, and the open colour picker is
    // dropped because it belongs to the role just left.
    Draft& draft = view.draft;
    if (draft.selected_role == role.id) return;
    if (draft_changed(draft)) {
        draft.unsaved_warning_at = view.now;
        return;
    }
    draft.selected_role = role.id;
    draft.role_form.reset();
    draft.role_colour_pick.reset();
    // @everyone has no Display tab, so the stored view is set to Permissions. It stays there when
    // an ordinary role is chosen next.
    if (role.id == everyone) draft.role_editor_view = 1;
}

// The editor's left column: BACK, the roles highest first, then @everyone.
void role_editor_list(const PageView& view, const std::vector<RoleEntry>& roles) {
    Draft& draft = view.draft;
    const Id everyone = draft.target_id;
    // The rows must follow each other at exactly 36, the height given to the clipper below, so
    // ImGui's own vertical spacing is set to 0 until the matching pop.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    // BACK obeys the same rule as select_role: with unsaved edits it only sets the warning time.
    // Otherwise it empties the selection, and roles_page shows the role list again from its next
    // call.
    if (back_link(view.theme).clicked) {
        if (draft_changed(draft)) draft.unsaved_warning_at = view.now;
        else draft.selected_role.reset();
    }
    space(12);
    const auto row = [&](const RoleEntry& role, std::string_view name) {
        // ImGui takes an int here, so the upper half of the 64-bit id is folded into the lower one
        // before the cast; a plain cast would ignore the upper half.
        ImGui::PushID(static_cast<int>(role.id.get() ^ (role.id.get() >> 32)));
        if (role_entry(view.theme, name, role.color, draft.selected_role == role.id).clicked) select_role(view, role, everyone);
        ImGui::PopID();
    };
    // The rows are all alike (34 and 2 below): only those on screen are laid out.
    std::vector<const RoleEntry*> listed;
    // Pointers into `roles`, not copies; they are used only within this call, while the list stays
    // unchanged. @everyone is left out of the first pass and appended by the second, so it comes
    // last wherever the answer had it.
    listed.reserve(roles.size());
    for (const auto& role : roles)
        if (role.id != everyone) listed.push_back(&role);
    if (const auto found = std::ranges::find(roles, everyone, &RoleEntry::id); found != roles.end()) listed.push_back(&*found);
    ImGuiListClipper clipper;
    // With the height given, the clipper need not measure a first row. If role_entry changes its
    // height, this number has to change with it, or the rows drift away from the scroll position.
    clipper.Begin(static_cast<int>(listed.size()), 36);
    while (clipper.Step())
        for (int index = clipper.DisplayStart; index < clipper.DisplayEnd; ++index) {
            const RoleEntry& role = *listed[static_cast<std::size_t>(index)];
            row(role, role.id == everyone ? std::string_view(i18n::tr("@everyone")) : std::string_view(role.name));
        }
    clipper.End();
    ImGui::PopStyleVar();
}

// The Permissions tab: the search and "Clear permissions", then each section's
// matching permissions as switches; bits I lack stay as they are.
void role_permissions_tab(const PageView& view, std::uint64_t& permissions, bool can_edit, std::uint64_t mine) {
    Draft& draft = view.draft;
    card_field(view.palette, "ss_role_permission_search", draft.role_editor_search,
               field_options(0, 64, i18n::marked("Search permissions")), std::max(ui::available_width() - 150, 140.0f));
    ImGui::SameLine(0, 8);
    ImGui::BeginDisabled(!can_edit);
    // can_edit is tested again at the click, so the change does not rest on the label respecting
    // the disabled scope around it.
    if (ui::bold_label(i18n::marked("Clear permissions"), view.theme.text_link).clicked && can_edit)
        permissions = clear_permissions(permissions, mine);
    ImGui::EndDisabled();
    // matching_permissions expects text that is already lower-cased. Spaces around it are cut
    // first, so "  Ban " searches for "ban", and a field holding only spaces counts as empty and
    // shows every row.
    const std::string search = lower_case(trimmed(draft.role_editor_search));
    bool any = false;
    for (const auto& section : role_permission_groups()) {
        const auto rows = matching_permissions(section, search);
        // A section without a match loses its title too. `any` stays false only if this happens to
        // every section, and then the note at the end is shown.
        if (rows.empty()) continue;
        any = true;
        space(24);
        ui::label(i18n::upper_case(i18n::tr_runtime(section.title)), ui::family_font("bold", 12), view.theme.header_secondary);
        space(12);
        for (const PermissionInfo* row : rows) {
            ImGui::PushID(static_cast<int>(row->bit ^ (row->bit >> 32)));
            ImGui::BeginDisabled(!can_edit || !(mine & row->bit));
            bool on = (permissions & row->bit) != 0;
            if (ui::setting_row(view.palette, row->name, row->description, on) && can_edit && (mine & row->bit))
                permissions = on ? permissions | row->bit : permissions & ~row->bit;
            ImGui::EndDisabled();
            ImGui::PopID();
            space(14);
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::GetWindowDrawList()->AddLine(at, {at.x + ui::available_width(), at.y}, ui::imgui(view.theme.border), 1);
            space(14);
        }
    }
    if (!any) {
        space(20);
        ui::wrapped(std::string(i18n::tr("No permissions match your search.")), ui::default_font(14), view.theme.text_muted);
    }
}

// The order is the order on screen: role_color_row shows the first ten as the upper row and the
// last ten as the lower one, so the length must stay 2 × 10. No entry may be 0, which stands for
// Default, and no value may appear twice, since each one is also the ImGui id of its swatch.
constexpr std::array<std::uint32_t, 20> kPresetColours{
    0x1ABC9C, 0x2ECC71, 0x3498DB, 0x9B59B6, 0xE91E63, 0xF1C40F, 0xE67E22, 0xE74C3C, 0x95A5A6, 0x607D8B,
    0x11806A, 0x1F8B4C, 0x206694, 0x71368A, 0xAD1457, 0xC27C0E, 0xA84300, 0x992D22, 0x979C9F, 0x546E7A};

// A swatch of the colour (#99AAB5 for 0), `size` big, ringed when selected.
ui::Response color_swatch(const style::Theme& theme, std::uint32_t colour, ImVec2 size, bool selected) {
    // The ring is painted outside the allocated rectangle, so selecting a swatch moves nothing. It
    // reaches about 3 beyond each edge, which the gaps of 8 and more in role_color_row leave room
    // for.
    const ui::Response r = ui::allocate(size, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(role_colour(colour)), 4);
    if (selected) list.AddRect({r.min.x - 2, r.min.y - 2}, {r.max.x + 2, r.max.y + 2}, ui::imgui(theme.header_primary), 5, 0, 2);
    return r;
}

// The check mark on a swatch, black on a light colour, else white.
void swatch_check(const ui::Response& r, std::uint32_t colour) {
    // Brightness from 0 to 255, with green weighing most and blue least, as the eye sees them.
    // 0xF1C40F gives about 189, above 160, so its check is black; 0x3498DB gives about 130, so its
    // check is white.
    const double light = 0.299 * (colour >> 16 & 0xFF) + 0.587 * (colour >> 8 & 0xFF) + 0.114 * (colour & 0xFF);
    // The check takes 55 % of the swatch's height, held between 9 and 18: a swatch 20 high gets
    // 11, and one 50 high would get 27.5 and is held to 18.
    const float size = std::min(std::max(0.55f * r.height(), 9.0f), 18.0f);
    ui::paint_text(*ImGui::GetWindowDrawList(), r.center(), ui::Align2::center_center(), "\uE73E", ui::family_font("icons", size),
                   light > 160 ? ui::Color32::from_rgb(0, 0, 0) : ui::Color32::from_rgb(255, 255, 255));
}

// The 66 × 50 swatch of the role's colour: a click opens the picker under it
// (closed again by a click elsewhere, a second click or Escape).
void custom_color_button(const style::Theme& theme, std::uint32_t& colour, std::string& text,
                         std::optional<ColourPick>& picking, bool custom) {
    // The swatch shows the current colour even when that is Default or a preset, but it is ringed
    // and checked only for a custom one, so a single swatch in the row is marked as chosen.
    const ui::Response own = color_swatch(theme, colour, {66, 50}, custom);
    ui::tooltip_text_on_hover(own, std::string(i18n::tr("Custom colour")));
    if (custom) swatch_check(own, colour);
    // `picking` doubles as the open state: a value means the picker is shown. The click toggles
    // it, and a role without a colour starts from #99AAB5, the grey it is painted with, rather
    // than from black.
    if (own.clicked) picking = picking ? std::nullopt : std::optional(pick_of(colour == 0 ? 0x99AAB5 : colour));
    if (!picking) return;
    // While the picker is open the colour can also change through a preset or the Hex field, so
    // the pick is matched to the current colour before it is drawn.
    follow_colour(*picking, colour == 0 ? 0x99AAB5 : colour);
    const float opener[4] = {own.min.x, own.min.y, own.max.x, own.max.y};
    const ColourPickerReport report = colour_picker_popout(theme, own.min.x, own.max.y + 8, opener, *picking);
    // The picked colour is taken before the close request is handled, so a report that carries
    // both still sets the colour. The Hex text is rewritten with it to keep the two in step.
    if (report.picked) {
        colour = *report.picked;
        text = color_hex(colour);
    }
    if (report.close) picking.reset();
}

// Default, the role's own colour when it is no preset, then the 20 presets in two rows.
void role_color_row(const style::Theme& theme, std::uint32_t& colour, std::string& text, std::optional<ColourPick>& picking) {
    // Colour and Hex text are set together; with the colour alone, the field below would go on
    // showing the previous one.
    const auto choose = [&](std::uint32_t chosen) {
        colour = chosen;
        text = color_hex(chosen);
    };
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response standard = color_swatch(theme, 0, {66, 50}, colour == 0);
    ui::tooltip_text_on_hover(standard, std::string(i18n::tr("Default")));
    if (standard.clicked) choose(0);
    ImGui::SameLine(0, 10);
    // Neither Default nor a preset. 0x1ABC9C is in the table and marks its own small swatch, while
    // 0x1ABC9D is not and marks the custom one.
    const bool custom = colour != 0 && std::ranges::find(kPresetColours, colour) == kPresetColours.end();
    custom_color_button(theme, colour, text, picking, custom);
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::size_t column = 0; column < 10; ++column) {
            const std::uint32_t preset = kPresetColours[row * 10 + column];
            if (column > 0) ImGui::SameLine(0, 8);
            ImGui::PushID(static_cast<int>(preset));
            const ui::Response r = color_swatch(theme, preset, {20, 20}, preset == colour);
            if (preset == colour) swatch_check(r, preset);
            if (r.clicked) choose(preset);
            ImGui::PopID();
        }
        if (row == 0) ImGui::Dummy({0, 10 - ImGui::GetStyle().ItemSpacing.y});
    }
    ImGui::EndGroup();
    // The row is as tall as its large swatches, so the cursor is put 50 below the row's top,
    // whatever the group of presets measured. The empty Dummy submits an item there, which ImGui
    // needs in order to count the moved cursor in the layout.
    ImGui::SetCursorScreenPos({at.x, at.y + 50});
    ImGui::Dummy({0, 0});
}

// "Hex" over the colour's text; a readable text sets the colour, and the text stays as typed.
void hex_color_field(const PageView& view, std::string& text, std::uint32_t& colour) {
    ui::label(std::string(i18n::tr("Hex")), ui::default_font(14), view.theme.text_muted);
    // Text that can't be read, an empty field included, leaves the last colour in place. Three
    // digits are already a colour, so typing "#1ABC9C" passes through 0x11AABB at "#1AB", keeps
    // that for the next two characters and ends at 0x1ABC9C. Rewriting the text here would expand
    // it under the user's hands.
    if (card_field(view.palette, "ss_role_colour", text, field_options(0, 7, "#99AAB5"), 120 + 20).response.changed)
        if (const auto read = parse_hex_color(text)) colour = *read;
}

// The Display tab: name, colour, the two switches.
void role_display_tab(const PageView& view, RoleForm& edit, bool can_edit) {
    // All fields write straight into the form's edited copy. The Hex text lives in the draft
    // beside the form, because it may hold a half-typed value that is no colour yet.
    Draft& draft = view.draft;
    ImGui::BeginDisabled(!can_edit);
    section_heading(view.theme, i18n::marked("ROLE NAME"));
    card_field(view.palette, "ss_role_name", edit.name, field_options(0, 100), ui::available_width() - 10);
    divider(view.theme);
    section_heading(view.theme, i18n::marked("ROLE COLOR"));
    section_note(view.theme, i18n::marked("Members use the colour of the highest role they have on the roles list."));
    space(12);
    role_color_row(view.theme, edit.color, draft.role_color_text, draft.role_colour_pick);
    space(12);
    hex_color_field(view, draft.role_color_text, edit.color);
    divider(view.theme);
    ui::setting_row(view.palette, i18n::marked("Display role members separately from online members"), std::nullopt, edit.hoist);
    space(14);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + ui::available_width(), at.y}, ui::imgui(view.theme.border), 1);
    space(15);
    ui::setting_row(view.palette, i18n::marked("Allow anyone to @mention this role"),
                    i18n::marked("Note: Members with the \"Mention @everyone, @here, and All Roles\" permission will always be "
                                 "able to ping this role."),
                    edit.mentionable);
    ImGui::EndDisabled();
}

// Draws the editor for `role`, the selected one: loads its form if needed, then the list at the
// left, then the tabs at the right. `list` is the raw answer that `roles` was read from and must
// hold a JSON array; the form is read from it again, while `roles` feeds the list column.
void role_editor(const PageView& view, const boost::json::value& list, const std::vector<RoleEntry>& roles,
                 const RoleEntry& role, bool is_everyone, bool can_edit, std::uint64_t mine) {
    Draft& draft = view.draft;
    // The form is loaded only when there is none or it belongs to another role. Reloading it on
    // every frame, or whenever a fresh answer arrives, would throw away what the user has typed.
    if (!draft.role_form || draft.role_form->saved.id != role.id) {
        // Cleared before the search, so a role that is not found in the answer leaves no form at
        // all rather than the previous role's values under the new name.
        draft.role_form.reset();
        for (const auto& element : list.get_array())
            if (role_from_json(element).id == role.id) {
                const RoleForm form = role_from_json(element);
                draft.role_color_text = color_hex(form.color);
                draft.role_form = FormPair<RoleForm>::of(form);
                break;
            }
    }
    ui::begin_child("##ss_role_editor_list", {kListColumn, 0}, false, ImGuiWindowFlags_NoBackground);
    role_editor_list(view, roles);
    ImGui::EndChild();
    // The list just drawn may have changed the selection: another role clears the form, and BACK
    // clears only the selection, hence both tests. Going on would read an empty form or draw the
    // role that was just left.
    if (!draft.role_form || draft.selected_role != role.id) return;
    auto& edit = draft.role_form->edit;
    ImGui::SameLine(0, 24);
    // What remains beside the list column, the gap of 24 and two item spacings, but at least 240.
    // With a view 740 wide and a spacing of 8 that is 740 - 180 - 24 - 16 = 520.
    const float width = std::max(view.width - kListColumn - 24 - 2 * ImGui::GetStyle().ItemSpacing.x, 240.0f);
    ImGui::BeginGroup();
    const ui::NarrowedLayout column(ImGui::GetCursorScreenPos().x + width);
    ui::label(i18n::tr_args("EDIT ROLE — {name}", {{"name", is_everyone ? std::string("@EVERYONE") : i18n::upper_case(edit.name)}}),
              ui::family_font("bold", 12), view.theme.header_secondary);
    space(12);
    const ImVec2 tabs_top = ImGui::GetCursorScreenPos();
    const std::array<std::string_view, 2> labels{i18n::marked("Display"), i18n::marked("Permissions")};
    // For @everyone the span starts at the second label, so Permissions has index 0 there and
    // index 1 for other roles. The selected index and the reading of a click below both allow for
    // this shift.
    const std::span<const std::string_view> shown = is_everyone ? std::span(labels).subspan(1) : std::span(labels);
    const bool permissions_tab = is_everyone || draft.role_editor_view == 1;
    // Stores the view in the numbering of the full pair, 0 Display and 1 Permissions. The choice
    // of tab further down reads the stored value again, not `permissions_tab`, so a click shows
    // its tab in the same frame.
    if (const auto clicked = tab_bar(view.theme, shown, is_everyone ? 0 : permissions_tab ? 1 : 0))
        draft.role_editor_view = (*clicked == 1 || is_everyone) ? 1 : 0;
    ImGui::GetWindowDrawList()->AddLine({tabs_top.x, tabs_top.y + 34}, {tabs_top.x + width, tabs_top.y + 34},
                                        ui::imgui(view.theme.border), 1);
    ImGui::SetCursorScreenPos({tabs_top.x, tabs_top.y + 35});
    space(20);
    // A role that can't be edited is still shown in full; the notice gives the reason, and the
    // tabs disable their controls through can_edit.
    if (!can_edit) {
        notice_box(view.theme, role.managed ? i18n::marked("This role is managed by an integration, so it can't be edited here.")
                                            : i18n::marked("You can only edit roles below your highest role."));
        space(16);
    }
    // @everyone is tested by itself, because the stored view could still be 0 from another role.
    if (is_everyone || draft.role_editor_view == 1) {
        role_permissions_tab(view, edit.permissions, can_edit, mine);
    } else {
        role_display_tab(view, edit, can_edit);
        if (can_edit) {
            divider(view.theme);
            // This only opens the confirmation; nothing is deleted here. It is given the name from
            // the server's list, not the edited one, so an unsaved new name does not appear in the
            // question. @everyone never gets the button, since it always takes the other branch.
            if (ui::button(view.palette, ui::ButtonKind::danger, i18n::marked("Delete Role")).clicked)
                draft.dialog_slot = DeleteRoleConfirm{.role_name = role.name, .role_id = role.id};
        }
    }
    ImGui::EndGroup();
}

// The role's member count when the counts hold a non-negative whole number for it.
std::optional<std::int64_t> member_count(const boost::json::value* counts, Id role) {
    if (!counts || !counts->is_object()) return std::nullopt;
    const auto* count = counts->get_object().if_contains(role.to_string());
    if (!count) return std::nullopt;
    // Boost.JSON keeps whole numbers as either signed or unsigned, so both kinds are read, and an
    // unsigned one is converted only if it fits. A negative number, a fraction or a text gives no
    // count, and the row then leaves its place empty.
    if (count->is_int64() && count->get_int64() >= 0) return count->get_int64();
    if (count->is_uint64() && count->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(count->get_uint64());
    return std::nullopt;
}

void role_row(const PageView& view, const RoleEntry& role, bool locked, const boost::json::value* counts) {
    const float width = ui::available_width();
    // The whole row is one click target, and the pencil is only painted on it. Locked rows can be
    // clicked as well: they open the editor, which then shows the values read-only.
    const ui::Response r = ui::allocate({width, 50}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    const float middle = r.center().y;
    if (r.hovered) list.AddRectFilled({r.min.x, r.min.y + 2}, {r.max.x, r.max.y - 2}, ui::imgui(style::gray_alpha(0.06f)), 6);
    ui::paint_text(list, {r.min.x + 18, middle}, ui::Align2::center_center(), "\uEA18", ui::family_font("icons", 16),
                   role_colour(role.color));
    const ui::FontId name_font = ui::family_font("bold", 15);
    const ui::GalleyPtr name = ui::layout_one_row(role.name, name_font, view.theme.header_primary, std::max(width - 230, 0.0f));
    const ImVec4 name_at = ui::paint_galley_at(list, {r.min.x + 40, middle}, ui::Align2::left_center(), name);
    ui::whole_text_tooltip_if_cut(name, name_at);
    if (locked)
        ui::paint_text(list, {std::min(r.min.x + 40 + ui::galley_size(*name).x + 14, r.max.x - 200), middle},
                       ui::Align2::left_center(), "\uE72E", ui::family_font("icons", 12), view.theme.text_muted);
    if (const auto count = member_count(counts, role.id)) {
        ui::paint_text(list, {r.max.x - 170, middle}, ui::Align2::left_center(), "\uE77B", ui::family_font("icons", 13),
                       view.theme.text_muted);
        ui::paint_text(list, {r.max.x - 150, middle}, ui::Align2::left_center(), std::to_string(*count), ui::default_font(14),
                       view.theme.text_normal);
    }
    const ImVec2 pencil{r.max.x - 22, middle};
    list.AddCircleFilled(pencil, 12, ui::imgui(style::gray_alpha(r.hovered ? 0.24f : 0.12f)), 24);
    ui::paint_text(list, pencil, ui::Align2::center_center(), "\uE70F", ui::family_font("icons", 13), view.theme.interactive_normal);
    list.AddLine({r.min.x, r.max.y}, {r.max.x, r.max.y}, ui::imgui(view.theme.border), 1);
    // Only the selection is set here; roles_page sees it on its next call and shows the editor,
    // which loads the form. The view goes back to Display, whatever tab the last role was left on.
    if (r.clicked) {
        view.draft.selected_role = role.id;
        view.draft.role_editor_view = 0;
    }
}

// "ROLES — {n}" over the rows, "MEMBERS" over their counts (a spinner while they load).
void role_list_header(const PageView& view, std::size_t total, bool counting) {
    const float width = ui::available_width();
    const ui::Response r = ui::allocate({width, 26}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const ui::FontId font = ui::family_font("bold", 12);
    ui::paint_text(list, {r.min.x, r.center().y}, ui::Align2::left_center(),
                   i18n::tr_args("ROLES — {n}", {{"n", std::to_string(total)}}), font, view.theme.text_muted);
    // 170 from the right edge is also where role_row puts the member icon, so the heading stands
    // over its column; the two numbers must change together.
    ui::paint_text(list, {r.max.x - 170, r.center().y}, ui::Align2::left_center(), std::string(i18n::tr("MEMBERS")), font,
                   view.theme.text_muted);
    // The spinner, 12 wide, is centred 92 from the right edge by moving the cursor up into the
    // header. The cursor is then put back below the header, so the rows start at the same height
    // with and without it.
    if (counting) {
        ImGui::SetCursorScreenPos({r.max.x - 92 - 6, r.center().y - 6});
        ui::settings::loading_spinner(view.theme, 12, false);
        ImGui::SetCursorScreenPos({r.min.x, r.max.y});
        ImGui::Dummy({width, 0});
    }
    list.AddLine({r.min.x, r.max.y}, {r.max.x, r.max.y}, ui::imgui(view.theme.border), 1);
}

}  // namespace

// `creating` is true while an earlier request is pending; the button is then disabled, so a second
// click can't create a second role. The request is queued in the view's actions and not sent here.
void roles_toolbar(const PageView& view, std::string& search, bool creating, bool may_manage) {
    card_field(view.palette, "ss_role_search", search, field_options(0, 100, i18n::marked("Search Roles")),
               ui::available_width() - 140);
    ImGui::SameLine(0, 8);
    if (ui::button(view.palette, ui::ButtonKind::primary, creating ? i18n::marked("Creating…") : i18n::marked("Create Role"),
                   !creating && may_manage)
            .clicked)
        view.actions.push_back(act::CreateRole{});
}

// One call draws one of three states: title and loading status until the roles are there, the
// editor when a role is selected, or else the list. Clicks change only the draft or queue an
// action, so a change of state shows on the next call.
void roles_page(const PageView& view) {
    Draft& draft = view.draft;
    const std::string id = draft.target_id.to_string();
    const Answer* stored = view.host.result("ss:roles:" + id);
    if (!stored || !*stored) {
        page_title(view.theme, i18n::marked("Roles"));
        loaded_or_status(view, "ss:roles:" + id, "/guilds/" + id + "/roles");
        return;
    }
    const auto& roles = roles_read_once(draft.role_list, **stored, view.host.result_revision("ss:roles:" + id));
    const Store& store = view.host.store();
    const std::uint64_t mine = store.guild_permissions(draft.target_id);
    const std::int64_t highest = store.my_highest_role_position(draft.target_id);
    if (draft.selected_role) {
        const auto role = std::ranges::find(roles, *draft.selected_role, &RoleEntry::id);
        // The selected role is no longer in the answer, for example after it was deleted.
        // Selection and form are dropped together and nothing more is drawn; the next call shows
        // the list.
        if (role == roles.end()) {
            draft.selected_role.reset();
            draft.role_form.reset();
            return;
        }
        role_editor(view, **stored, roles, *role, role->id == draft.target_id,
                    can_edit_role(*role, draft.target_id, mine, highest), mine);
        return;
    }
    page_title(view.theme, i18n::marked("Roles"));
    section_note(view.theme, i18n::marked("Use roles to group your server members and assign permissions."));
    space(16);
    const ui::Response card = ui::allocate({ui::available_width(), 68}, ui::Sense::click);
    ui::pointing_hand_on_hover(card);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(card.min, card.max, ui::imgui(style::gray_alpha(card.hovered ? 0.12f : 0.06f)), 8);
    list.AddCircleFilled({card.min.x + 34, card.center().y}, 20, ui::imgui(style::gray_alpha(0.16f)), 32);
    ui::paint_text(list, {card.min.x + 34, card.center().y}, ui::Align2::center_center(), "\uE716", ui::family_font("icons", 18),
                   view.theme.header_primary);
    ui::paint_text(list, {card.max.x - 20, card.center().y}, ui::Align2::right_center(), "\uE76C", ui::family_font("icons", 12),
                   view.theme.interactive_normal);
    ui::paint_text(list, {card.min.x + 68, card.center().y - 10}, ui::Align2::left_center(),
                   std::string(i18n::tr("Default Permissions")), ui::family_font("bold", 16), view.theme.header_primary);
    ui::paint_text(list, {card.min.x + 68, card.center().y + 12}, ui::Align2::left_center(),
                   std::string(i18n::tr("@everyone · applies to all server members")), ui::default_font(13), view.theme.text_muted);
    // @everyone has the server's own id, so the card selects it by target_id. Its editor has
    // permissions only, hence view 1.
    if (card.clicked) {
        draft.selected_role = draft.target_id;
        draft.role_editor_view = 1;
    }
    space(20);
    roles_toolbar(view, draft.role_search, draft.pending_of(PendingKind::CreateRole), (mine & kManageRolesBit) != 0);
    space(8);
    section_note(view.theme, i18n::marked("Members use the colour of the highest role they have on this list."));
    space(16);
    const auto shown = matching_roles(roles, draft.target_id, draft.role_search);
    // Counts the roles without @everyone and without regard to the search. The header shows it,
    // and it tells the two empty cases apart: with 5 roles and a search that matches none, the
    // note is about the search and not about a server without roles.
    const std::size_t total = std::ranges::count_if(roles, [&](const RoleEntry& r) { return r.id != draft.target_id; });
    role_list_header(view, total, view.host.in_flight("ss:role-counts:" + id));
    // The counts come in an answer of their own and may arrive after the roles or not at all. The
    // rows are drawn meanwhile with a null pointer, which member_count turns into no count.
    const Answer* counts = view.host.result("ss:role-counts:" + id);
    for (const RoleEntry* role : shown)
        role_row(view, *role, !can_edit_role(*role, draft.target_id, mine, highest), counts && *counts ? &**counts : nullptr);
    if (shown.empty()) {
        space(16);
        section_note(view.theme, total == 0 ? i18n::marked("No roles yet. Create one to get started.")
                                            : i18n::marked("No roles match your search."));
    }
}

}  // namespace kestrava::server_settings
