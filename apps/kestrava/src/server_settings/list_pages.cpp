/*
 * Draws the table of a server's or channel's invites from loaded JSON. In each frame invites_page
 * turns the elements into InviteRow texts with invite_row, paints a header and one line per row,
 * and asks for another frame while a countdown is running. A click on a row's cross queues an
 * action in the view, and the draft's pending calls show which rows are still waiting for their
 * revoke.
 */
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
#include "discord/model/user.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/page_header.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

// Takes a pointer so that the result of if_contains can be passed on directly: a null pointer, a
// value that is no object, a missing key and a non-string all give an empty text.
std::string text_member(const json::value* value, std::string_view key) {
    const json::object* object = value ? value->if_object() : nullptr;
    const json::value* member = object ? object->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

// Accepts a signed JSON integer only; unlike fields::get_i64, a number written as text gives 0.
std::int64_t number_member(const json::object& object, std::string_view key) {
    const json::value* member = object.if_contains(key);
    return member && member->is_int64() ? member->get_int64() : 0;
}

}  // namespace

// A missing, null or empty time shows as endless, and a text that cannot be parsed as a dash. The
// result is never empty, which invites_page relies on when it looks at the first character.
std::string invite_expiry_text(const json::value* expires_at, std::chrono::sys_seconds now) {
    if (!expires_at || !expires_at->is_string() || expires_at->get_string().empty()) return "\u221E";
    const auto end = i18n::parse_rfc3339(expires_at->get_string());
    if (!end) return "\u2014";
    // A time already past is held at 0, so an expired invite shows "00:00:00" rather than a
    // negative time.
    const std::int64_t t = std::max<std::int64_t>(0, (*end - now).count());
    const std::int64_t days = t / 86400;
    const std::string clock = fmt::format("{:02}:{:02}:{:02}", t / 3600 % 24, t / 60 % 60, t % 60);
    // The day part appears only from a full day on: 93784 seconds give "1:02:03:04", and 3661 give
    // "01:01:01".
    return days > 0 ? fmt::format("{}:{}", days, clock) : clock;
}

std::optional<InviteRow> invite_row(const json::value& invite, std::chrono::sys_seconds now) {
    const json::object* object = invite.if_object();
    if (!object) return std::nullopt;
    InviteRow row;
    row.code = text_member(&invite, "code");
    // Without a readable inviter the name stays empty and the row is still listed; invite_line
    // then shows "Unknown".
    if (const json::value* inviter = object->if_contains("inviter"))
        if (auto user = discord::model::User::deserialize_value_ref(*inviter)) {
            row.inviter = user->global_name && !user->global_name->empty() ? *user->global_name : user->username;
            row.avatar = user->avatar_or_default(64);
        }
    row.channel = text_member(object->if_contains("channel"), "name");
    const std::int64_t uses = number_member(*object, "uses"), max_uses = number_member(*object, "max_uses");
    // A limit of 0 or a missing one means no limit is shown: 3 uses give "3", and with a limit of
    // 10 "3/10".
    row.uses = max_uses > 0 ? std::to_string(uses) + "/" + std::to_string(max_uses) : std::to_string(uses);
    row.expires = invite_expiry_text(object->if_contains("expires_at"), now);
    return row;
}

// Matches the kind of call as well as the code, so other pending calls do not turn the cross into
// a spinner.
bool revoke_in_flight(const Draft& draft, std::string_view code) {
    return std::ranges::any_of(draft.pending, [&](const PendingCall& call) {
        return call.kind.tag == PendingKind::RevokeInvite && call.kind.code == code;
    });
}

namespace {

// Column starts as fractions of the row width, shared by the header and the lines so they stay
// aligned: at a width of 1000 the code starts at 460, the uses at 680 and the expiry at 800.
constexpr float kCodeColumn = 0.46f, kUsesColumn = 0.68f, kExpiresColumn = 0.80f;
constexpr ui::Color32 kRowHover{9, 9, 8, 15}, kDivider{19, 18, 17, 31};

void invite_header(const PageView& view, float width) {
    const ui::Response r = ui::allocate({width, 26}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const std::pair<float, std::string_view> columns[] = {{0.0f, i18n::marked("INVITER")},
                                                          {kCodeColumn, i18n::marked("INVITE CODE")},
                                                          {kUsesColumn, i18n::marked("USES")},
                                                          {kExpiresColumn, i18n::marked("EXPIRES")}};
    for (const auto& [x, title] : columns)
        ui::paint_text(list, {r.min.x + x * width, r.center().y}, ui::Align2::left_center(),
                       std::string(i18n::tr_runtime(title)), ui::family_font("bold", 12), view.theme.header_secondary);
    list.AddLine({r.min.x, r.max.y - 0.5f}, {r.min.x + width, r.max.y - 0.5f}, ui::imgui(kDivider), 1);
}

// The cross at the row's end; a spinner while its revoke is in flight.
void revoke_control(const PageView& view, const InviteRow& row, std::string_view key, ImVec2 centre, bool row_hovered) {
    if (row.code.empty()) return;  // without a code there is no invite address to revoke
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{centre.x - 12, centre.y - 12}, max{centre.x + 12, centre.y + 12};
    ImGui::PushID("ss_revoke");
    // The invite code makes the id differ from row to row. The area takes the mouse even while no
    // cross is painted, so the control is live before it shows.
    const ui::Response revoke = ui::interact(min, max, ImGui::GetID(row.code.c_str()), ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(revoke);
    if (revoke_in_flight(view.draft, row.code)) {
        // The spinner is placed at the layout cursor, so the cursor is moved to the cross and put
        // back; otherwise the next row would start from there. Returning here also means a click
        // during the call queues no second revoke.
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({centre.x - 7, centre.y - 7});
        ui::settings::loading_spinner(view.theme, 14, false);
        ImGui::SetCursorScreenPos(after);
        return;
    }
    if (row_hovered || revoke.hovered) {
        list.AddCircleFilled(centre, 12, ui::imgui(revoke.hovered ? ui::Color32(view.theme.danger) : kDivider));
        ui::paint_icon_glyph(list, centre, "\uE711", 10, revoke.hovered ? ui::Color32::white() : view.theme.danger);
    }
    ui::tooltip_text_on_hover(revoke, std::string(i18n::tr("Revoke invite")));
    // `list_key` names the list this row came from, so whoever handles the action can tell which
    // loaded list is concerned.
    if (revoke.clicked) view.actions.push_back(act::RevokeInvite{.code = row.code, .list_key = std::string(key)});
}

void invite_line(const PageView& view, const InviteRow& row, std::string_view key, bool show_channel, float width) {
    const ui::Response r = ui::allocate({width, 60}, ui::Sense::hover);
    // The space is taken before this test, so rows scrolled out of view keep their 60 units of
    // height and the scroll range stays right while their painting is skipped.
    if (!ImGui::IsRectVisible(r.min, r.max)) return;
    auto& list = *ImGui::GetWindowDrawList();
    const float x0 = r.min.x, cy = r.center().y;
    if (r.hovered) list.AddRectFilled({x0, r.min.y + 2}, {r.max.x, r.max.y - 2}, ui::imgui(kRowHover), 6);
    const std::string name = row.inviter.empty() ? std::string(i18n::tr("Unknown")) : row.inviter;
    ui::avatar(list, {x0 + 4, cy - 16}, {x0 + 36, cy + 16}, row.avatar, name);
    const float name_x = x0 + 36 + 12;
    const bool with_channel = show_channel && !row.channel.empty();
    // A long name is cut 8 units before the code column instead of running into it.
    list.PushClipRect({name_x, r.min.y}, {x0 + kCodeColumn * width - 8, r.max.y}, true);
    ui::paint_text(list, {name_x, with_channel ? cy - 9 : cy}, ui::Align2::left_center(), name, ui::default_font(15),
                   view.theme.header_primary);
    if (with_channel)
        ui::paint_text(list, {name_x, cy + 10}, ui::Align2::left_center(), "#" + row.channel, ui::default_font(13),
                       view.theme.text_muted);
    list.PopClipRect();
    const ui::FontId mono{14, ui::FontFamily::monospace()};
    ui::paint_text(list, {x0 + kCodeColumn * width, cy}, ui::Align2::left_center(), row.code, mono, view.theme.text_normal);
    ui::paint_text(list, {x0 + kUsesColumn * width, cy}, ui::Align2::left_center(), row.uses, ui::default_font(14),
                   view.theme.text_normal);
    ui::paint_text(list, {x0 + kExpiresColumn * width, cy}, ui::Align2::left_center(), row.expires, mono,
                   view.theme.text_normal);
    revoke_control(view, row, key, {r.max.x - 18, cy}, r.hovered);
    list.AddLine({x0, r.max.y - 0.5f}, {x0 + width, r.max.y - 0.5f}, ui::imgui(kDivider), 1);
}

}  // namespace

void invites_page(const PageView& view, std::string_view key, std::string_view path, bool show_channel) {
    page_title(view.theme, i18n::marked("Invites"));
    section_note(view.theme, i18n::marked("Here's a list of all active invite links. You can revoke any one."));
    space(20);
    const json::value* loaded = loaded_or_status(view, key, path);
    if (!loaded) return;
    // An answer that is no array leaves the rows empty and ends in the "No invites yet" header.
    const json::array* invites = loaded->if_array();
    std::vector<InviteRow> rows;
    // One time, cut to the whole second, serves all rows, so their countdowns change together.
    const auto now = std::chrono::floor<std::chrono::seconds>(util::wall_clock::now());
    if (invites)
        for (const auto& invite : *invites)
            if (auto row = invite_row(invite, now)) rows.push_back(std::move(*row));
    // The times left count down: the next second is drawn when it comes.
    if (std::ranges::any_of(rows, [](const InviteRow& row) {
            // A leading digit marks a countdown; the endless sign and the dash start with other
            // bytes. A row at zero no longer changes and needs no further frame.
            return row.expires.front() >= '0' && row.expires.front() <= '9' && row.expires != "00:00:00";
        })) {
        // The part of the current second already gone: 250 ms into it, the redraw is asked for in
        // 750 ms, when the shown seconds change.
        const auto into = util::wall_clock::now() - now;
        view.host.redraw_after(static_cast<int>(1000 - std::chrono::duration_cast<std::chrono::milliseconds>(into).count()));
    }
    if (rows.empty()) {
        page_header(view.theme, i18n::marked("No invites yet"),
                    i18n::marked("Invite links people create show up here, until they expire or you revoke them."));
        return;
    }
    const float width = std::min(view.width, ui::available_width());
    invite_header(view, width);
    for (const auto& row : rows) invite_line(view, row, key, show_channel, width);
}

}  // namespace kestrava::server_settings
