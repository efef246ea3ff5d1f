// The Roles page: the role list with its search and "Create Role", and the
// least role editor (name, colour, display switches, permissions, delete).

#include <algorithm>
#include <cstdio>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/permission_grid.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace {

std::optional<std::uint32_t> parse_colour(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6 || !std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c); })) return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(std::string(text), nullptr, 16));
}

ui::Color32 role_colour(std::uint32_t colour) {
    if (colour == 0) return ui::Color32::from_rgb(0x99, 0xAA, 0xB5);
    return ui::Color32::from_rgb(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
}

// Another role of the editor's list is opened only when nothing is unsaved; else the bar flashes.
void select_role(const PageView& view, const RoleEntry& role, Id everyone) {
    Draft& draft = view.draft;
    if (draft.selected_role == role.id) return;
    if (draft_changed(draft)) {
        draft.unsaved_warning_at = view.now;
        return;
    }
    draft.selected_role = role.id;
    draft.role_form.reset();
    draft.role_editor_view = role.id == everyone ? 1 : 0;
}

// The editor's left column: "Back", the roles highest first, then @everyone.
void role_editor_list(const PageView& view, const std::vector<RoleEntry>& roles) {
    Draft& draft = view.draft;
    const Id everyone = draft.target_id;
    if (ui::bold_label(i18n::tr("← Back"), view.theme.text_link).clicked) {
        if (draft_changed(draft)) draft.unsaved_warning_at = view.now;
        else draft.selected_role.reset();
    }
    space(12);
    const auto row = [&](const RoleEntry& role, std::string_view name) {
        ImGui::PushID(static_cast<int>(role.id.get() ^ (role.id.get() >> 32)));
        const ui::Response r = ui::allocate({ui::available_width(), 32}, ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        auto& list = *ImGui::GetWindowDrawList();
        const bool selected = draft.selected_role == role.id;
        if (selected || r.hovered)
            list.AddRectFilled(r.min, r.max, ui::imgui(selected ? view.theme.bg_selected : view.theme.bg_hover), 4);
        list.AddCircleFilled({r.min.x + 14, r.center().y}, 6, ui::imgui(role_colour(role.color)), 16);
        ui::paint_text(list, {r.min.x + 28, r.center().y}, ui::Align2::left_center(), std::string(name),
                       ui::default_font(14), selected ? view.theme.interactive_active : view.theme.interactive_normal);
        if (r.clicked) select_role(view, role, everyone);
        ImGui::PopID();
    };
    for (const auto& role : roles)
        if (role.id != everyone) row(role, role.name);
    if (const auto found = std::ranges::find(roles, everyone, &RoleEntry::id); found != roles.end()) row(*found, i18n::marked("@everyone"));
}

// The Permissions view: a search over every permission in its group, each a switch.
void role_permission_grid(const PageView& view, std::uint64_t& permissions) {
    ui::hover_card(view.palette, [&] {
        ui::text_edit("ss_role_permission_search", view.draft.role_editor_search,
                      field_options(ui::available_width() - 20, 100, i18n::marked("Search permissions")));
    });
    space(16);
    const auto groups = matching_permissions(view.draft.role_editor_search);
    if (groups.empty()) {
        section_note(view.theme, i18n::marked("No permissions match your search."));
        return;
    }
    for (const auto& group : groups) {
        section_heading(view.theme, group.heading);
        for (const auto& row : group.rows) permission_switch(view.palette, row, permissions);
        space(16);
    }
}

void role_editor(const PageView& view, const boost::json::value& list, const std::vector<RoleEntry>& roles,
                 const RoleEntry& role, bool is_everyone, bool can_edit) {
    Draft& draft = view.draft;
    if (!draft.role_form || draft.role_form->saved.id != role.id) {
        for (const auto& element : list.get_array())
            if (role_from_json(element).id == role.id) {
                const RoleForm form = role_from_json(element);
                draft.role_color_text = color_hex(form.color);
                draft.role_form = FormPair<RoleForm>::of(form);
            }
    }
    if (!draft.role_form) return;
    auto& edit = draft.role_form->edit;
    ImGui::BeginChild("##ss_role_editor_list", {180, 0}, false, ImGuiWindowFlags_NoBackground);
    role_editor_list(view, roles);
    ImGui::EndChild();
    ImGui::SameLine(0, 24);
    ImGui::BeginGroup();
    ui::label(i18n::tr_args("EDIT ROLE — {name}", {{"name", is_everyone ? std::string("@everyone") : role.name}}),
              ui::family_font("bold", 14), view.theme.header_secondary);
    space(12);
    if (!can_edit) {
        section_note(view.theme, role.managed ? i18n::marked("This role is managed by an integration, so it can't be edited here.")
                                              : i18n::marked("You can only edit roles below your highest role."));
        space(12);
    }
    if (!is_everyone) {
        if (ui::button(view.palette, draft.role_editor_view == 0 ? ui::ButtonKind::primary : ui::ButtonKind::secondary, i18n::marked("Display")).clicked)
            draft.role_editor_view = 0;
        ImGui::SameLine(0, 8);
    }
    if (ui::button(view.palette, draft.role_editor_view == 1 || is_everyone ? ui::ButtonKind::primary : ui::ButtonKind::secondary,
                   i18n::marked("Permissions")).clicked)
        draft.role_editor_view = 1;
    space(16);
    ImGui::BeginDisabled(!can_edit);
    if (draft.role_editor_view == 0 && !is_everyone) {
        section_heading(view.theme, i18n::marked("ROLE NAME"));
        ui::hover_card(view.palette, [&] { ui::text_edit("ss_role_name", edit.name, field_options(ui::available_width() - 20, 100)); });
        space(16);
        section_heading(view.theme, i18n::marked("ROLE COLOUR"));
        ui::hover_card(view.palette, [&] {
            if (ui::text_edit("ss_role_colour", draft.role_color_text, field_options(120, 7, "#000000")).response.changed)
                if (const auto colour = parse_colour(draft.role_color_text)) edit.color = *colour;
        });
        space(16);
        ui::setting_row(view.palette, i18n::marked("Display role members separately from online members"), std::nullopt, edit.hoist);
        ui::setting_row(view.palette, i18n::marked("Allow anyone to @mention this role"), std::nullopt, edit.mentionable);
    } else {
        role_permission_grid(view, edit.permissions);
    }
    ImGui::EndDisabled();
    if (!is_everyone && can_edit) {
        divider(view.theme);
        if (ui::button(view.palette, ui::ButtonKind::danger, i18n::marked("Delete Role")).clicked)
            draft.dialog_slot = DeleteRoleConfirm{.role_name = role.name, .role_id = role.id};
    }
    ImGui::EndGroup();
}

// The role's member count when the counts hold a non-negative whole number for it.
std::optional<std::int64_t> member_count(const boost::json::value* counts, Id role) {
    if (!counts || !counts->is_object()) return std::nullopt;
    const auto* count = counts->get_object().if_contains(role.to_string());
    if (!count) return std::nullopt;
    if (count->is_int64() && count->get_int64() >= 0) return count->get_int64();
    if (count->is_uint64() && count->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(count->get_uint64());
    return std::nullopt;
}

void role_row(const PageView& view, const RoleEntry& role, bool locked, const boost::json::value* counts) {
    const float width = ui::available_width();
    const ui::Response r = ui::allocate({width, 50}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    const float middle = r.center().y;
    if (r.hovered) list.AddRectFilled({r.min.x, r.min.y + 2}, {r.max.x, r.max.y - 2}, ui::imgui(style::gray_alpha(0.06f)), 6);
    ui::paint_text(list, {r.min.x + 18, middle}, ui::Align2::center_center(), "\uEA18", ui::family_font("icons", 16),
                   role_colour(role.color));
    const ui::FontId name_font = ui::family_font("bold", 15);
    const ui::GalleyPtr name = ui::layout_one_row(role.name, name_font, view.theme.header_primary, std::max(width - 230, 0.0f));
    ui::paint_galley(list, {r.min.x + 40, middle - ui::galley_size(*name).y / 2}, name);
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
    ui::paint_text(list, {r.max.x - 170, r.center().y}, ui::Align2::left_center(), std::string(i18n::tr("MEMBERS")), font,
                   view.theme.text_muted);
    if (counting) {
        ImGui::SetCursorScreenPos({r.max.x - 92 - 6, r.center().y - 6});
        ui::settings::loading_spinner(view.theme, 12, false);
        ImGui::SetCursorScreenPos({r.min.x, r.max.y});
        ImGui::Dummy({width, 0});
    }
    list.AddLine({r.min.x, r.max.y}, {r.max.x, r.max.y}, ui::imgui(view.theme.border), 1);
}

// The search field and "Create Role", which waits while a role is being created.
void role_search_row(const PageView& view, std::string& search, bool creating, bool may_create) {
    ui::hover_card(view.palette, [&] {
        ui::text_edit("ss_role_search", search, field_options(ui::available_width() - 164, 100, i18n::marked("Search Roles")));
    });
    ImGui::SameLine(0, 8);
    if (ui::button(view.palette, ui::ButtonKind::primary, creating ? i18n::marked("Creating…") : i18n::marked("Create Role"), !creating && may_create).clicked)
        view.actions.push_back(act::CreateRole{});
}

}  // namespace

void roles_page(const PageView& view) {
    Draft& draft = view.draft;
    const std::string id = draft.target_id.to_string();
    const Answer* stored = view.host.result("ss:roles:" + id);
    if (!stored || !*stored) {
        page_title(view.theme, i18n::marked("Roles"));
        loaded_or_status(view, "ss:roles:" + id, "/guilds/" + id + "/roles");
        return;
    }
    const auto roles = parse_roles(**stored);
    const Store& store = view.host.store();
    const std::uint64_t mine = store.guild_permissions(draft.target_id);
    const std::int64_t highest = store.my_highest_role_position(draft.target_id);
    if (draft.selected_role) {
        const auto role = std::ranges::find(roles, *draft.selected_role, &RoleEntry::id);
        if (role == roles.end()) {
            draft.selected_role.reset();
            draft.role_form.reset();
            return;
        }
        role_editor(view, **stored, roles, *role, role->id == draft.target_id,
                    can_edit_role(*role, draft.target_id, mine, highest));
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
    if (card.clicked) {
        draft.selected_role = draft.target_id;
        draft.role_editor_view = 1;
    }
    space(20);
    role_search_row(view, draft.role_search, draft.pending_of(PendingKind::CreateRole), (mine & 0x10000000) != 0);
    space(8);
    section_note(view.theme, i18n::marked("Members use the colour of the highest role they have on this list."));
    space(16);
    const auto shown = matching_roles(roles, draft.target_id, draft.role_search);
    const std::size_t total = std::ranges::count_if(roles, [&](const RoleEntry& r) { return r.id != draft.target_id; });
    role_list_header(view, total, view.host.in_flight("ss:role-counts:" + id));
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
