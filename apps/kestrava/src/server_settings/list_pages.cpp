#include "server_settings/list_pages.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

std::string text_member(const json::value* value, std::string_view key) {
    const json::object* object = value ? value->if_object() : nullptr;
    const json::value* member = object ? object->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

std::int64_t number_member(const json::object& object, std::string_view key) {
    const json::value* member = object.if_contains(key);
    return member && member->is_int64() ? member->get_int64() : 0;
}

std::string expiry_text(const json::value& invite, const json::object& object) {
    const std::string expires_at = text_member(&invite, "expires_at");
    if (!expires_at.empty()) return ui::settings::format_date(expires_at);
    const std::int64_t max_age = number_member(object, "max_age");
    if (max_age <= 0) return std::string(i18n::tr("Never"));
    const auto created = i18n::parse_rfc3339(text_member(&invite, "created_at"));
    if (!created) return {};
    return ui::settings::format_long_date(*created + std::chrono::seconds(max_age));
}

}  // namespace

std::optional<InviteRow> invite_row(const json::value& invite) {
    const json::object* object = invite.if_object();
    if (!object) return std::nullopt;
    InviteRow row;
    row.code = text_member(&invite, "code");
    if (row.code.empty()) return std::nullopt;
    const json::value* inviter = object->if_contains("inviter");
    row.inviter = text_member(inviter, "global_name");
    if (row.inviter.empty()) row.inviter = text_member(inviter, "username");
    row.channel = text_member(object->if_contains("channel"), "name");
    const std::int64_t uses = number_member(*object, "uses"), max_uses = number_member(*object, "max_uses");
    row.uses = max_uses > 0 ? std::to_string(uses) + " / " + std::to_string(max_uses) : std::to_string(uses);
    row.expires = expiry_text(invite, *object);
    return row;
}

namespace {

bool revoke_in_flight(const Draft& draft, std::string_view code) {
    return std::ranges::any_of(draft.pending, [&](const PendingCall& call) {
        return call.kind.tag == PendingKind::RevokeInvite && call.kind.code == code;
    });
}

constexpr float kInviterColumn = 0.0f, kCodeColumn = 0.3f, kUsesColumn = 0.58f, kExpiresColumn = 0.72f;

void invite_header(const PageView& view, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    const std::pair<float, std::string_view> columns[] = {{kInviterColumn, i18n::marked("INVITER")},
                                                          {kCodeColumn, i18n::marked("INVITE CODE")},
                                                          {kUsesColumn, i18n::marked("USES")},
                                                          {kExpiresColumn, i18n::marked("EXPIRES")}};
    for (const auto& [x, title] : columns)
        ui::paint_text(list, {at.x + x * width, at.y + 8}, ui::Align2::left_center(), std::string(i18n::tr_runtime(title)),
                       ui::family_font("bold", 12), view.theme.header_secondary);
    ui::allocate({width, 20}, ui::Sense::hover);
}

void invite_line(const PageView& view, const InviteRow& row, std::string_view key, bool show_channel, float width) {
    const float height = show_channel && !row.channel.empty() ? 52 : 40;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response r = ui::allocate({width, height}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddLine({at.x, at.y}, {at.x + width, at.y}, ui::imgui(view.theme.border), 1);
    if (r.hovered) list.AddRectFilled({at.x, at.y + 1}, r.max, ui::imgui(view.theme.bg_hover), 4);
    const float cy = at.y + 20;
    const auto cell = [&](float column, const std::string& text, ui::Color32 colour) {
        ui::paint_text(list, {at.x + column * width + 4, cy}, ui::Align2::left_center(), text, ui::default_font(14), colour);
    };
    cell(kInviterColumn, row.inviter.empty() ? std::string(i18n::tr("Unknown")) : row.inviter, view.theme.header_primary);
    cell(kCodeColumn, row.code, view.theme.text_normal);
    if (show_channel && !row.channel.empty())
        ui::paint_text(list, {at.x + kCodeColumn * width + 4, cy + 16}, ui::Align2::left_center(), "#" + row.channel,
                       ui::default_font(12), view.theme.text_muted);
    cell(kUsesColumn, row.uses, view.theme.text_normal);
    cell(kExpiresColumn, row.expires, view.theme.text_normal);
    // The revoke button: a cross at the row's end, waiting while its revoke is in flight.
    const bool waiting = revoke_in_flight(view.draft, row.code);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({at.x + width - 32, cy - 12});
    ImGui::PushID(row.code.c_str());
    const ui::Response revoke = ui::allocate({24, 24}, waiting ? ui::Sense::hover : ui::Sense::click);
    ImGui::PopID();
    if (!waiting) ui::pointing_hand_on_hover(revoke);
    ui::tooltip_text_on_hover(revoke, std::string(i18n::tr("Revoke invite")));
    const auto colour = waiting ? view.theme.text_muted : revoke.hovered ? view.theme.danger : view.theme.interactive_normal;
    const ImVec2 c = revoke.center();
    list.AddLine({c.x - 5, c.y - 5}, {c.x + 5, c.y + 5}, ui::imgui(colour), 2);
    list.AddLine({c.x + 5, c.y - 5}, {c.x - 5, c.y + 5}, ui::imgui(colour), 2);
    if (!waiting && revoke.clicked) view.actions.push_back(act::RevokeInvite{.code = row.code, .list_key = std::string(key)});
    ImGui::SetCursorScreenPos(after);
}

}  // namespace

void invites_page(const PageView& view, std::string_view key, std::string_view path, bool show_channel) {
    page_title(view.theme, i18n::marked("Invites"));
    section_note(view.theme, i18n::marked("Here's a list of all active invite links. You can revoke any one."));
    space(20);
    const json::value* loaded = loaded_or_status(view, key, path);
    if (!loaded) return;
    const json::array* invites = loaded->if_array();
    std::vector<InviteRow> rows;
    if (invites)
        for (const auto& invite : *invites)
            if (auto row = invite_row(invite)) rows.push_back(std::move(*row));
    if (rows.empty()) {
        ui::label(std::string(i18n::tr("No invites yet")), ui::family_font("bold", 16), view.theme.header_primary);
        space(4);
        section_note(view.theme,
                     i18n::marked("Invite links people create show up here, until they expire or you revoke them."));
        return;
    }
    const float width = std::min(view.width, ui::available_width());
    invite_header(view, width);
    for (const auto& row : rows) invite_line(view, row, key, show_channel, width);
}

namespace {

ui::Color32 colour_of(std::optional<std::uint32_t> colour, ui::Color32 fallback) {
    if (!colour) return fallback;
    return ui::Color32::from_rgb((*colour >> 16) & 0xFF, (*colour >> 8) & 0xFF, *colour & 0xFF);
}

// A colour field bound to its typed text; a text that reads as a colour sets it, an empty one clears it.
void colour_field(const PageView& view, std::string_view id, std::string& typed, std::optional<std::uint32_t>& colour) {
    if (typed.empty() && colour) typed = color_hex(*colour);
    const std::string before = typed;
    framed_edit(view, id, typed, "#5865F2", 1, 7, 15, 160);
    if (typed == before) return;
    if (typed.empty()) colour.reset();
    else if (const auto parsed = parse_hex_color6(typed)) colour = parsed;
}

void tag_preview(const PageView& view, const TagForm& form) {
    const std::string tag = form.enabled && !form.tag.empty() ? form.tag : std::string("TAG");
    const ui::FontId font = ui::family_font("bold", 12);
    const ImVec2 size = ui::measure(tag, font);
    const ui::Response r = ui::allocate({size.x + 28, 22}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(view.theme.bg_tertiary), 4);
    list.AddCircleFilled({r.min.x + 10, r.center().y}, 5, ui::imgui(colour_of(form.badge_color_primary, view.theme.accent)), 16);
    list.AddCircle({r.min.x + 10, r.center().y}, 5, ui::imgui(colour_of(form.badge_color_secondary, view.theme.border)), 16, 1.5f);
    ui::paint_text(list, {r.min.x + 20, r.center().y}, ui::Align2::left_center(), tag, font,
                   form.enabled ? view.theme.header_primary : view.theme.text_muted);
}

}  // namespace

void server_tag_page(const PageView& view) {
    page_title(view.theme, i18n::marked("Server Tag"));
    section_note(view.theme, i18n::marked("Members can show your server's tag beside their name."));
    space(20);
    if (!view.draft.tag_form) {
        loaded_or_status(view, "ss:profile:" + view.draft.target_id.to_string(),
                         "/guilds/" + view.draft.target_id.to_string() + "/profile");
        return;
    }
    auto& edit = view.draft.tag_form->edit;
    tag_preview(view, edit);
    space(16);
    ui::setting_row(view.palette, i18n::marked("Show a server tag"),
                    std::optional<std::string_view>(i18n::marked("Members who adopt it show it beside their name.")),
                    edit.enabled);
    if (edit.enabled) {
        section_heading(view.theme, i18n::marked("TAG"));
        framed_edit(view, "ss_tag_text", edit.tag, i18n::marked("TAG"), 1, 4, 16, 160);
    }
    divider(view.theme);
    section_heading(view.theme, i18n::marked("BADGE COLOURS"));
    section_note(view.theme, i18n::marked("Type a colour such as #5865F2; leave a field empty for the default."));
    space(8);
    ImGui::BeginGroup();
    colour_field(view, "ss_tag_primary", view.draft.tag_color_texts[0], edit.badge_color_primary);
    ImGui::EndGroup();
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    colour_field(view, "ss_tag_secondary", view.draft.tag_color_texts[1], edit.badge_color_secondary);
    ImGui::EndGroup();
    divider(view.theme);
    // Adopting shows the saved tag beside one's own name.
    const bool saved_tag = view.draft.tag_form->saved.enabled && !draft_changed(view.draft);
    if (ui::settings::button(view.theme, i18n::marked("Use This Tag"), ui::settings::SettingsButtonKind::primary, saved_tag)
            .clicked)
        view.actions.push_back(act::AdoptServerTag{});
}

}  // namespace kestrava::server_settings
