#include "server_settings/list_pages.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <fmt/format.h>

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
#include "util/wall_clock.hpp"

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

}  // namespace

std::string invite_expiry_text(const json::value* expires_at, std::chrono::sys_seconds now) {
    if (!expires_at || !expires_at->is_string() || expires_at->get_string().empty()) return "\u221E";
    const auto end = i18n::parse_rfc3339(expires_at->get_string());
    if (!end) return "\u2014";
    const std::int64_t t = std::max<std::int64_t>(0, (*end - now).count());
    const std::int64_t days = t / 86400;
    const std::string clock = fmt::format("{:02}:{:02}:{:02}", t / 3600 % 24, t / 60 % 60, t % 60);
    return days > 0 ? fmt::format("{}:{}", days, clock) : clock;
}

std::optional<InviteRow> invite_row(const json::value& invite, std::chrono::sys_seconds now) {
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
    row.expires = invite_expiry_text(object->if_contains("expires_at"), now);
    return row;
}

bool revoke_in_flight(const Draft& draft, std::string_view code) {
    return std::ranges::any_of(draft.pending, [&](const PendingCall& call) {
        return call.kind.tag == PendingKind::RevokeInvite && call.kind.code == code;
    });
}

namespace {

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
    const auto cell = [&](float column, const std::string& text, ui::Color32 colour, ui::FontId font = ui::default_font(14)) {
        ui::paint_text(list, {at.x + column * width + 4, cy}, ui::Align2::left_center(), text, font, colour);
    };
    cell(kInviterColumn, row.inviter.empty() ? std::string(i18n::tr("Unknown")) : row.inviter, view.theme.header_primary);
    cell(kCodeColumn, row.code, view.theme.text_normal);
    if (show_channel && !row.channel.empty())
        ui::paint_text(list, {at.x + kCodeColumn * width + 4, cy + 16}, ui::Align2::left_center(), "#" + row.channel,
                       ui::default_font(12), view.theme.text_muted);
    cell(kUsesColumn, row.uses, view.theme.text_normal);
    cell(kExpiresColumn, row.expires, view.theme.text_normal, {14, ui::FontFamily::monospace()});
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
    const auto now = std::chrono::floor<std::chrono::seconds>(util::wall_clock::now());
    if (invites)
        for (const auto& invite : *invites)
            if (auto row = invite_row(invite, now)) rows.push_back(std::move(*row));
    // The times left count down: the next second is drawn when it comes.
    if (std::ranges::any_of(rows, [](const InviteRow& row) {
            return row.expires.front() >= '0' && row.expires.front() <= '9' && row.expires != "00:00:00";
        })) {
        const auto into = util::wall_clock::now() - now;
        view.host.redraw_after(static_cast<int>(1000 - std::chrono::duration_cast<std::chrono::milliseconds>(into).count()));
    }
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

}  // namespace kestrava::server_settings
