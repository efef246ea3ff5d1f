#pragma once
// The pages a moderator works in: the member search with its paging and each
// member's menu, and the ban list with its search.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "i18n/dates.hpp"
#include "server_settings/member_table.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// A user's global name when set and not empty, else the user name.
std::string shown_user_name(const discord::model::User& user);
// A user object of an answer; none for anything else.
std::optional<discord::model::User> read_user(const boost::json::value* value);
// The user's round avatar `size` wide, centred at `centre`.
void person_avatar(ImDrawList& list, const discord::model::User& user, ImVec2 centre, float size = 32);

// The Members page's search, kept per server while the program runs.
struct MemberSearch {
    std::string query;
    std::optional<std::string> last_query;  // trimmed, of the last search started
    std::uint64_t last_limit = 0;
    std::uint64_t limit = 0;  // 0 reads as the first page's size
    double edited_at = 0;
    std::uint64_t drawn_in_frame = 0;
    MemberTableFit table;
};

inline constexpr std::uint64_t kMembersFirstLimit = 250, kMembersMostLimit = 1000;
inline constexpr double kMembersTypingPause = 0.35;

// The POST /guilds/{id}/members-search body for a trimmed query.
boost::json::value members_search_body(std::string_view query, std::uint64_t limit);

// Whether a search starts this frame: `fresh_visit` when the page was not
// drawn in the frame before, `answered` when an answer is stored.
struct SearchDue {
    bool due = false;
    bool redraw_after_pause = false;  // a frame 350 ms on notices the pause
};
SearchDue member_search_due(const MemberSearch& search, bool in_flight, bool fresh_visit, bool answered, double now);

// The limit after "Load more".
std::uint64_t next_member_limit(std::uint64_t limit);
// "Load more" shows while the service has more than `shown` and the limit is below the most.
bool more_members_to_load(const boost::json::value& answer, std::size_t shown, std::uint64_t limit);

// The two lines of the JOIN METHOD cell, translated.
std::pair<std::string, std::string> join_method(std::int64_t source_type, std::string_view invite_code);

// A user id's creation time in Unix seconds.
std::int64_t account_created_seconds(Id user);

// A date cell's two lines: "5 Mar 2024, 2:07 PM" (14:07 on the 24-hour clock) in
// the clock's zone, and how long ago; both empty outside the calendar's years.
std::pair<std::string, std::string> member_date_texts(std::int64_t seconds, const i18n::Clock& clock);

void members_page(const PageView& view, MemberSearch& search, std::uint64_t frame_number);

// The bans under the trimmed, lower-cased query: all for an empty one; else the
// user's exact id, or a part of the lower-cased user name or global name.
std::vector<const boost::json::value*> filter_bans(const boost::json::array& bans, std::string_view query);

// The list asks for at most this many bans and has no paging.
inline constexpr std::size_t kBansAskedFor = 1000;
// The heading's count: "1,000+" once the most asked for came, as more may exist.
std::string ban_count_text(std::size_t received);

void bans_page(const PageView& view);

}  // namespace kestrava::server_settings
