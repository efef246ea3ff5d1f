#pragma once
// A server's members page without its drawing: the page's record, the rows
// read from the service's member search, the fallback to the members the
// client has seen, the search's limit and cursor, the answer's intake, the
// page's timers, the pager's items and the table's value formats.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/user.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::pages {

using discord::model::Id;
using MemberClock = std::chrono::steady_clock;
using MemberJoinTime = std::chrono::sys_time<std::chrono::milliseconds>;

// One row of the table, read from an element of the answer's "members".
struct MemberRow {
    std::optional<std::uint64_t> join_source_type{};
    discord::model::User user{};
    std::vector<Id> roles{};
    std::optional<std::string> nick{};
    std::optional<std::string> source_invite_code{};
    std::optional<MemberJoinTime> joined_at{};

    // None when "member" → "user" reads as no user, or its id is 0.
    static std::optional<MemberRow> from_search_entry(const boost::json::value& element);
    // The elements of "members" that read, in order.
    static std::vector<MemberRow> list_from_search_result(const boost::json::value& answer);
    // The store's members of the server whose user is known, matching `lowered_query`.
    static std::vector<MemberRow> collect_local_fallback(const Store& store, Id guild, std::string_view lowered_query);
    // `lowered_query` is lower-cased already; an empty one matches every row.
    static bool matches_query(const MemberRow& row, std::string_view lowered_query);
    // The pill's glyph (for an invite code) and text.
    static std::pair<std::optional<std::string_view>, std::string> join_method_label(const MemberRow& row);
};

// Sort orders the page sends.
inline constexpr std::uint8_t kNewestMembers = 1;
inline constexpr std::uint8_t kOldestMembers = 2;
inline constexpr std::uint8_t kNewestAccounts = 3;
inline constexpr std::uint8_t kOldestAccounts = 4;

struct MembersPageState {
    Id guild{};
    std::optional<std::uint64_t> total{};
    std::string query{};
    std::string last_query{};  // the trimmed query of the last search started
    std::vector<MemberRow> rows{};
    std::optional<std::string> error{};
    std::optional<MemberClock::time_point> query_edited_at{};
    std::optional<MemberClock::time_point> retry_at{};  // the index was not ready
    std::size_t page = 0;
    std::size_t per_page = 12;
    std::uint64_t request_counter = 0;
    bool loading = false;
    bool appending = false;
    bool extending = false;  // the search in flight asks for more than the listed rows (a load more)
    bool exhausted = false;
    bool fallback = false;
    std::uint8_t sort = kNewestMembers;
};

namespace members_action {
struct Search {};
struct LoadMore {};
struct OpenUser {
    discord::model::User user{};
    float x = 0, y = 0;
};
}  // namespace members_action
using MembersAction =
    std::variant<std::monostate, members_action::Search, members_action::LoadMore, members_action::OpenUser>;

// A members page of the server as it opens: no query, no rows, page 0.
inline MembersPageState fresh_members_page(Id guild) {
    MembersPageState state;
    state.guild = guild;
    return state;
}

inline constexpr std::string_view kMembersKeyPrefix = "gp:members:";
std::string members_request_key(std::uint64_t counter);

// What one search sends: its key, path and body. The state is marked as
// searching (its counter raised, its query remembered, its timers cleared).
struct MembersSearchRequest {
    std::string key{};
    std::string path{};
    boost::json::object body{};
};
MembersSearchRequest begin_members_search(MembersPageState& state, bool load_more);

// The answer of the current search taken in. Returns the wait before the
// page should be drawn again (a search the index was not ready for).
std::optional<std::chrono::milliseconds> take_members_answer(MembersPageState& state, Store& store,
                                                            const std::expected<boost::json::value, std::string>& answer,
                                                            MemberClock::time_point now);

// How long to wait after an index-not-ready answer: its "retry_after"
// seconds (5 without one), kept within 1 to 30 seconds.
std::chrono::milliseconds index_retry_wait(const boost::json::value& answer);

// The page's debounce and retry after drawing: the action they ask for (a
// pending one stays unless they search) and when to draw again.
struct MembersTimers {
    std::optional<std::chrono::milliseconds> redraw_after;
};
MembersTimers run_members_timers(MembersPageState& state, MembersAction& action, MemberClock::time_point now);

// The number of pages the footer shows.
std::size_t members_page_count(const MembersPageState& state);

// The pager's items in page order: a page index, or none for an ellipsis.
std::vector<std::optional<std::size_t>> pager_items(std::size_t pages, std::size_t current);

// A page was chosen: the page moves there, and LoadMore is asked for when
// its rows are not loaded yet and more can be loaded.
void choose_members_page(MembersPageState& state, std::size_t target, MembersAction& action);

// "just now", "{n} mins ago" … "{n} years ago" for a moment `seconds` ago.
std::string relative_age(std::int64_t seconds);

// The account's creation time from its id.
MemberJoinTime account_created_at(Id user);

// The row's name shown: the nickname, else the global name, else the username.
std::string_view member_display_name(const MemberRow& row);

}  // namespace kestrava::pages

namespace kestrava::search {

// The body of a server's member search: the limit, the sort, the query by
// name or (15 digits or more) by id, and with a cursor for the sorts by join
// date the member to continue "before" or "after".
boost::json::object members_search_body(std::string_view text, std::uint8_t sort, std::uint32_t limit,
                                        const pages::MemberRow* cursor);

}  // namespace kestrava::search
