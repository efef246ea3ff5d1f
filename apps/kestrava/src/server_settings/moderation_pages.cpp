/*
 * Draws a server's member search and its ban list, and works out when the member search has to ask
 * the service again. The member page does not wait for an answer: members_page compares the typed
 * text and limit with the last search started, pushes a request onto the view's actions when one
 * is due, and reads the result by the server's key in a later frame. MemberSearch carries the
 * text, the limit and the time of the last edit between frames. bans_page instead loads one list
 * and narrows it locally with filter_bans, so a changed search there asks for nothing new.
 */
#include "server_settings/moderation_pages.hpp"

#include <fmt/format.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>

#include <boost/json/object.hpp>

#include "connections/providers.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/relative_time.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/wall_clock.hpp"
#include "i18n/digit_groups.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using discord::model::User;

std::string shown_user_name(const User& user) {
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

// Takes what if_contains returns as it is: a missing field arrives as null and gives none, as does
// an object that fails to deserialize.
std::optional<User> read_user(const json::value* value) {
    if (!value || !value->is_object()) return std::nullopt;
    auto read = User::deserialize_value_ref(*value);
    if (!read) return std::nullopt;
    return std::move(*read);
}

void person_avatar(ImDrawList& list, const User& user, ImVec2 centre, float size) {
    const float half = size / 2;
    ui::avatar(list, {centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}, user.avatar_or_default(64),
               shown_user_name(user));
}

// --- members ----------------------------------------------------------------

json::value members_search_body(std::string_view query, std::uint64_t limit) {
    // For "bob" and 250, and_query becomes {"usernames": {"or_query": ["bob"]}}; for an empty
    // query it stays an empty object, so no name narrows the search.
    json::object and_query;
    if (!query.empty()) and_query["usernames"] = json::object{{"or_query", json::array{json::string(query)}}};
    return json::object{{"limit", limit}, {"sort", 1}, {"or_query", json::object{}}, {"and_query", std::move(and_query)}};
}

// With an answer stored and text last edited at 10.0 s, a frame at 10.2 s only asks for a later
// redraw, and one at 10.4 s makes the search due. Once members_page has recorded that text and
// limit as the last search, later frames find them the same and start nothing.
SearchDue member_search_due(const MemberSearch& search, bool in_flight, bool fresh_visit, bool answered, double now) {
    const std::string wanted = trimmed(search.query);
    const std::uint64_t limit = search.limit == 0 ? kMembersFirstLimit : search.limit;
    // The trimmed text is compared, so adding a space after "bob" is no new search as long as the
    // limit is also unchanged.
    const bool same = search.last_query == wanted && search.last_limit == limit;
    const bool paused = now - search.edited_at >= kMembersTypingPause;
    SearchDue out;
    out.redraw_after_pause = !same && !paused;
    // One search at a time: text typed while a request runs still differs from last_query when it
    // ends, so it becomes due then.
    if (in_flight) return out;
    // A stored failure counts as answered, so a failed search is not repeated frame after frame;
    // it takes a retry, a new visit or a changed search.
    out.due = fresh_visit || !answered || (!same && paused);
    return out;
}

// The steps run 250, 500, 750, 1000 and stay there.
std::uint64_t next_member_limit(std::uint64_t limit) { return std::min(limit + kMembersFirstLimit, kMembersMostLimit); }

bool more_members_to_load(const json::value& answer, std::size_t shown, std::uint64_t limit) {
    const json::object* object = answer.if_object();
    const json::value* total = object ? object->if_contains("total_result_count") : nullptr;
    // Boost.JSON parses a whole number as int64 when it fits and as uint64 above that, so both
    // kinds are read. A missing, negative or fractional total offers no further loading.
    if (!total || !(total->is_uint64() || (total->is_int64() && total->get_int64() >= 0))) return false;
    const std::uint64_t count = total->is_uint64() ? total->get_uint64() : static_cast<std::uint64_t>(total->get_int64());
    return count > shown && limit < kMembersMostLimit;
}

// The first text may carry a context before \x04, which tells apart equal English words, so it
// goes through tr_contextual; the second is looked up as plain text.
std::pair<std::string, std::string> join_method(std::int64_t source_type, std::string_view invite_code) {
    const auto pair = [](std::string_view first, std::string_view second) {
        return std::pair{std::string(i18n::tr_contextual(first)), std::string(i18n::tr_runtime(second))};
    };
    switch (source_type) {
        case 1: return pair(i18n::marked("Bot"), i18n::marked("Added by an app"));
        case 2: return pair(i18n::marked("Integration"), i18n::marked("Joined through an integration"));
        case 3: return pair(i18n::marked("Server Discovery"), i18n::marked("Found in Server Discovery"));
        case 4: return pair(i18n::marked("Student Hub"), i18n::marked("Joined from a Student Hub"));
        case 5: {
            // The noun, which some languages write apart from the verb of the "Invite" buttons.
            const std::string invite(i18n::tr_contextual(i18n::marked("join method\x04Invite")));
            // With a code, the code itself is the first line and "Invite" moves to the second;
            // without one, "Invite" leads and a sentence follows.
            if (!invite_code.empty()) return {std::string(invite_code), invite};
            return {invite, std::string(i18n::tr("Joined with an invite"))};
        }
        case 6: return pair(i18n::marked("Vanity URL"), i18n::marked("The server's custom invite"));
        case 7: return pair(i18n::marked("Application"), i18n::marked("Approved to join"));
        default: return pair(i18n::marked("join method\x04" "Unknown"), i18n::marked("Join method not available"));
    }
}

// The bits above the low 22 count milliseconds from the fixed offset added here. For id 4194304000
// the shift gives 1000, the sum is 1420070401000, and the division gives 1420070401 seconds,
// dropping any remaining milliseconds.
std::int64_t account_created_seconds(Id user) {
    return static_cast<std::int64_t>(((user.value >> 22) + 1420070400000ull) / 1000);
}

std::pair<std::string, std::string> member_date_texts(std::int64_t seconds, const i18n::Clock& clock) {
    // About ±3,000 years: well inside what the calendar converts without overflow.
    constexpr std::int64_t kFarthest = 100'000'000'000;
    if (seconds < -kFarthest || seconds > kFarthest) return {};
    const std::chrono::sys_seconds instant{std::chrono::seconds(seconds)};
    const std::string pattern = "%-d %b %Y, " + std::string(i18n::short_time_pattern());
    // The difference is negative for a past date: an instant of 1,000 with the clock at 4,600
    // passes -3,600.
    return {i18n::format_date_time(i18n::zoned_moment(clock, instant), pattern),
            ui::relative_time(seconds - clock.now.time_since_epoch().count())};
}

namespace {

// The key holds the server but neither query nor limit, so the request, its result, its revision
// and its in-flight state are all found under one name whatever was searched.
std::string members_key(Id guild) { return "ss:members:" + guild.to_string(); }

void start_member_search(const PageView& view, std::string query, std::uint64_t limit) {
    const Id guild = view.draft.target_id;
    // The action runs later with the host, so it owns copies of the id, query and limit and holds
    // no reference to the view.
    view.actions.push_back(act::Call{.run = [guild, query = std::move(query), limit](Host& host) {
        host.start_request(members_key(guild), backend::HttpMethod::post,
                           "/guilds/" + guild.to_string() + "/members-search", members_search_body(query, limit));
    }});
}

// Pruning removes members, so it needs both the right to kick and to manage the server.
bool can_prune(const Store& store, Id guild) {
    // The two bits are 2 and 32, so permissions of 34 pass while 2 or 32 alone does not.
    constexpr std::uint64_t kKickMembers = 1ull << 1, kManageGuild = 1ull << 5;
    const std::uint64_t bits = store.guild_permissions(guild);
    return (bits & kKickMembers) != 0 && (bits & kManageGuild) != 0;
}

// The boxed call behind Prune: the window runs it with its host after the frame.
act::Call open_prune_action(Id guild) {
    return act::Call{.run = [guild](Host& host) { host.open_prune_dialog(guild); }};
}

void prune_button(const PageView& view, Id guild, const std::string& label) {
    if (ui::settings::button(view.theme, label, ui::settings::SettingsButtonKind::secondary).clicked)
        view.actions.push_back(open_prune_action(guild));
}

void recent_members_header(const PageView& view) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::label(std::string(i18n::tr("Recent Members")), ui::family_font("bold", 16), view.theme.header_primary);
    const Id guild = view.draft.target_id;
    if (can_prune(view.host.store(), guild)) {
        // The button is drawn out of the normal flow, at the right end of the label's row, so the
        // place below the label is kept to return to.
        const ImVec2 after = ImGui::GetCursorScreenPos();
        const std::string label(i18n::tr("Prune"));
        const float width = std::min(view.width, ui::available_width());
        ImGui::SetCursorScreenPos({at.x + width - ui::settings::button_width(label), at.y - 6});
        prune_button(view, guild, label);
        // Goes on at the left edge, below whichever of the label and the button reaches lower, so
        // the search field overlaps neither.
        ImGui::SetCursorScreenPos({after.x, std::max(after.y, ImGui::GetCursorScreenPos().y)});
    }
    space(8);
}

}  // namespace

void members_page(const PageView& view, MemberSearch& search, std::uint64_t frame_number) {
    // A new visit makes a search due even with an answer stored, which brings the list up to date
    // when the page is opened again.
    const bool fresh_visit = newly_shown(search.drawn_in_frame, frame_number);
    if (search.limit == 0) search.limit = kMembersFirstLimit;
    page_title(view.theme, i18n::marked("Server Members"));
    recent_members_header(view);
    // The field edits the string in place, so a copy from before is what reveals an edit.
    const std::string before = search.query;
    framed_edit(view, "ss_members_search_" + view.draft.target_id.to_string(), search.query,
                i18n::marked("Search by username"), 1, 100, 16, std::min(view.width, ui::available_width()));
    if (search.query != before) {
        search.edited_at = view.now;
        // New text starts again from the first page's size; otherwise a limit raised for the old
        // text would carry over.
        search.limit = kMembersFirstLimit;
    }
    space(12);
    const std::string key = members_key(view.draft.target_id);
    const Answer* stored = view.host.result(key);
    const SearchDue due = member_search_due(search, view.host.in_flight(key), fresh_visit, stored != nullptr, view.now);
    if (due.redraw_after_pause) view.host.redraw_after(350);
    bool retry = false;
    // The spinner also replaces an older answer while a newer search runs, so the rows shown never
    // belong to a search already superseded by a running one.
    if (!stored || view.host.in_flight(key)) {
        ui::settings::loading_spinner(view.theme, 20, true);
    } else if (!*stored) {
        retry = ui::settings::load_failure_row(
            view.theme, i18n::tr_args("Couldn't load the members: {error}", {{"error", stored->error().text}}),
            i18n::marked("Try Again"));
    } else if (const json::object* object = (*stored)->if_object();
               !object || !object->if_contains("members") || !object->at("members").is_array()) {
        // An answer without a "members" array is taken as a list not ready yet, not as an empty
        // one, and can be asked for again.
        section_note(view.theme,
                     i18n::marked("Discord is still getting this server's member list ready. Try again in a moment."));
        space(8);
        retry = ui::settings::button(view.theme, i18n::marked("Try Again"), ui::settings::SettingsButtonKind::secondary)
                    .clicked;
    } else {
        const json::array& members = object->at("members").get_array();
        member_table(view, members, view.host.result_revision(key), search.table);
        space(8);
        ui::label(i18n::tr_count("Showing {count} members", "count", members.size()), ui::default_font(14),
                  view.theme.text_muted);
        // A click only raises the limit. member_search_due then finds it different from
        // last_limit, and the next search asks for the larger number from the start, such as 500
        // after 250, rather than for the next 250 alone.
        if (more_members_to_load(**stored, members.size(), search.limit) &&
            ui::bold_label(i18n::tr("Load more"), view.theme.accent).clicked)
            search.limit = next_member_limit(search.limit);
    }
    // A retry skips the comparison and the typing pause. The text and limit are recorded before
    // the request is queued, so that the next frame does not see them as changed and queue it
    // again.
    if (due.due || retry) {
        search.last_query = trimmed(search.query);
        search.last_limit = search.limit;
        start_member_search(view, *search.last_query, search.limit);
    }
}

// --- bans -------------------------------------------------------------------

namespace {

// `wanted` is the search text trimmed and lower-cased.
bool ban_matches(std::string_view wanted, const json::object& user) {
    // An id must match whole: "123" does not find user 1234, whereas "ann" finds "Joanna" by name.
    return wanted.empty() || fields::get_text(user, "id") == wanted ||
           lower_case(fields::get_text(user, "username")).find(wanted) != std::string::npos ||
           lower_case(fields::get_text(user, "global_name")).find(wanted) != std::string::npos;
}

}  // namespace

// The pointers lead into `bans` and keep its order, so they hold only while that array lives
// unchanged.
std::vector<const json::value*> filter_bans(const json::array& bans, std::string_view query) {
    const std::string wanted = lower_case(trimmed(query));
    std::vector<const json::value*> out;
    for (const auto& ban : bans) {
        const json::object* object = ban.if_object();
        const json::value* user = object ? object->if_contains("user") : nullptr;
        // A ban row shows its user: a ban without one is not listed.
        if (const json::object* fields = user ? user->if_object() : nullptr; fields && ban_matches(wanted, *fields))
            out.push_back(&ban);
    }
    return out;
}

std::string ban_count_text(std::size_t received) {
    if (received >= kBansAskedFor) return i18n::digit_groups(kBansAskedFor) + "+";
    return i18n::digit_groups(received);
}

namespace {

// Both the kind of call and the user must match, so a pending unban marks its own row and no
// other.
bool unban_in_flight(const Draft& draft, Id user) {
    return std::ranges::any_of(draft.pending, [&](const PendingCall& call) {
        return call.kind.tag == PendingKind::RevokeBan && call.kind.id == user;
    });
}

void ban_row(const PageView& view, const json::object& ban, const User& user, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The user's id names the row, so a press stays with that user when the search changes the
    // row's position.
    ImGui::PushID(user.id.to_string().c_str());
    const ui::Response r = ui::allocate({width, 52}, ui::Sense::click);
    ImGui::PopID();
    if (!r.visible) return;  // of up to 1,000 rows, those out of view only take their space
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, IM_COL32(12, 12, 11, 20), 6);
    const float cy = at.y + 26;
    person_avatar(list, user, {at.x + 26, cy});
    const std::string shown = shown_user_name(user);
    ui::paint_text(list, {at.x + 54, cy - 9}, ui::Align2::left_center(), shown, ui::family_font("bold", 15),
                   view.theme.header_primary);
    ui::paint_text(list, {at.x + 54, cy + 10}, ui::Align2::left_center(), user.username, ui::default_font(13),
                   view.theme.text_muted);
    if (unban_in_flight(view.draft, user.id)) {
        // The spinner is placed over the row's right end and the cursor put back, so the next row
        // starts where it would have without it.
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({at.x + width - 28, cy - 8});
        ui::settings::loading_spinner(view.theme, 16, false);
        ImGui::SetCursorScreenPos(after);
    }
    if (r.clicked)
        view.draft.dialog_slot = BanDetails{.shown_name = shown, .reason = fields::get_text(ban, "reason"), .user_id = user.id};
}

}  // namespace

void bans_page(const PageView& view) {
    page_title(view.theme, i18n::marked("Bans"));
    ui::wrapped(std::string(i18n::tr("Bans by default are by account and IP. A user can circumvent an IP ban by using a proxy.")),
                ui::default_font(14), view.theme.text_muted);
    space(16);
    const float width = std::min(view.width, ui::available_width());
    framed_edit(view, "ss_ban_search", view.draft.ban_search, i18n::marked("Search Bans by User Id or Username"), 1, 100,
                16, width);
    space(16);
    const std::string id = view.draft.target_id.to_string();
    // The limit in the path has to stay equal to kBansAskedFor, because the "+" in the heading and
    // the note about a cut list both depend on that constant.
    const json::value* loaded = loaded_or_status(view, "ss:bans:" + id, "/guilds/" + id + "/bans?limit=1000");
    if (!loaded) return;
    // Static, so that `bans` can refer either to it or to the loaded array without copying, and
    // the pointers from filter_bans stay valid while the rows are drawn.
    static const json::array kNoBans;
    const json::array& bans = loaded->is_array() ? loaded->get_array() : kNoBans;
    const auto matches = filter_bans(bans, view.draft.ban_search);
    // Counts the bans received, not the matches: with 40 bans and 3 matches it still says 40.
    ui::label(i18n::tr_args("BANS — {count}", {{"count", ban_count_text(bans.size())}}), ui::family_font("bold", 12),
              view.theme.header_secondary);
    space(8);
    if (bans.size() >= kBansAskedFor) {
        // The search narrows only these, so it cannot reach a ban beyond them.
        section_note(view.theme, i18n::marked("Only the first 1,000 bans are listed, so this list may be cut short."));
        space(8);
    }
    // Checked before the matches, which are empty here too, so a server without bans is not told
    // that its search found nothing.
    if (bans.empty()) {
        ui::label(std::string(i18n::tr("No Bans")), ui::family_font("bold", 16), view.theme.header_primary);
        space(4);
        section_note(view.theme, i18n::marked("Members you ban from the member list show up here."));
        return;
    }
    if (matches.empty()) {
        section_note(view.theme, i18n::marked("No bans match your search."));
        return;
    }
    for (const json::value* ban : matches) {
        // filter_bans returns only objects, as get_object needs. A ban whose user cannot be read
        // gets no row, though the heading still counts it.
        const auto user = read_user(ban->get_object().if_contains("user"));
        if (user) ban_row(view, ban->get_object(), *user, width);
    }
}

}  // namespace kestrava::server_settings
