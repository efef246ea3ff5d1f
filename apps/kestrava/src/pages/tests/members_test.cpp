// The members page without a window: the search body and its paging, the
// answers taken in (rows, index not ready, failures and the local fallback),
// the debounce, the pager and the table's value formats.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "pages/members.hpp"
#include "pages/members_page.hpp"
#include "store/store.hpp"

namespace kestrava::pages {
namespace {

namespace json = boost::json;
using std::chrono::milliseconds;

// Every deadline is measured from this fixed instant, so waits can be compared exactly and no test
// sleeps.
const MemberClock::time_point kMembersT0{std::chrono::hours(1)};

// A row without a join time is the default, which lets the cursor and label tests cover members
// whose join time is unknown.
MemberRow members_row_of(std::uint64_t id, std::optional<MemberJoinTime> joined = std::nullopt) {
    MemberRow row;
    row.user.id = Id(id);
    row.user.username = "user" + std::to_string(id);
    row.joined_at = joined;
    return row;
}

// The roles mix a numeric string, a number and a text that is no id, so that reading them is
// tested on all three. The extra text is spliced in just before the closing brace and must
// therefore begin with a comma.
json::value members_member_entry(std::uint64_t id, std::string_view extra = "") {
    return json::parse(R"({"member": {"user": {"id": ")" + std::to_string(id) + R"(", "username": "u)" +
                       std::to_string(id) + R"("}, "roles": ["5", 6, "x"], "joined_at": "2026-01-02T03:04:05.678+00:00"}, "join_source_type": 5)" +
                       std::string(extra) + "}");
}

// Without a total the key is left out altogether, which differs from a total of 0: the page state
// then ends up with no total.
json::value members_answer_of(std::initializer_list<std::uint64_t> ids, std::optional<std::uint64_t> total = std::nullopt) {
    json::array members;
    for (const auto id : ids) members.push_back(members_member_entry(id));
    json::object answer{{"members", std::move(members)}};
    if (total) answer["total_result_count"] = *total;
    return answer;
}

// The text is trimmed first, then read as a user id only if it is all digits and long enough: 15
// digits search by id, 14 digits or a trailing letter search by name. Blank text leaves the query
// empty.
TEST(MembersSearchBody, QueryByIdOrNameAndPagingBySort) {
    struct Case {
        std::string text;
        std::string and_query;
    };
    const Case cases[] = {
        {"", "{}"},
        {"   ", "{}"},
        {"123456789012345", R"({"user_id":{"or_query":["123456789012345"]}})"},
        {" 12345678901234 ", R"({"usernames":{"or_query":["12345678901234"]}})"},
        {"123456789012345a", R"({"usernames":{"or_query":["123456789012345a"]}})"},
        {"  Ana Lu ", R"({"usernames":{"or_query":["Ana Lu"]}})"},
    };
    for (const auto& c : cases) {
        const auto body = search::members_search_body(c.text, 1, 250, nullptr);
        EXPECT_EQ(json::serialize(body.at("and_query")), c.and_query) << c.text;
        EXPECT_EQ(body.at("limit"), 250);
        EXPECT_TRUE(body.at("or_query").as_object().empty());
    }
    // The cursor is the last row's join time in milliseconds together with its user id. Newest
    // first pages with "before" and oldest first with "after".
    const MemberRow cursor = members_row_of(77, MemberJoinTime(milliseconds(1700000000123)));
    const MemberRow never_joined = members_row_of(78);
    EXPECT_EQ(json::serialize(search::members_search_body("", 1, 250, &cursor).at("before")),
              R"({"guild_joined_at":1700000000123,"user_id":"77"})");
    EXPECT_EQ(json::serialize(search::members_search_body("", 2, 250, &cursor).at("after")),
              R"({"guild_joined_at":1700000000123,"user_id":"77"})");
    // A row without a join time still makes a complete cursor, with 0 in place of the time.
    EXPECT_EQ(search::members_search_body("", 2, 250, &never_joined).at("after").at("guild_joined_at"), 0);
    // The cursor is built on join time, so the two sorts by account age send none even when a row
    // is passed in.
    for (const std::uint8_t sort : {3, 4}) {
        const auto body = search::members_search_body("", sort, 250, &cursor);
        EXPECT_FALSE(body.contains("before") || body.contains("after")) << int(sort);
    }
}

// Join sorts fetch the next 250 after a cursor. Account sorts have no cursor, so they ask for
// everything again with a larger limit: 300 loaded rows plus 250 make 550, while 900 plus 250
// would be 1150 and is capped at 1000.
TEST(MembersSearch, LoadMoreSendsCursorOrRefetchesByAccountSort) {
    struct Case {
        std::uint8_t sort;
        std::size_t rows;
        std::uint64_t limit;
        const char* paging_key;  // nullptr: none
    };
    const Case cases[] = {
        {kNewestMembers, 300, 250, "before"},
        {kOldestMembers, 300, 250, "after"},
        {kNewestAccounts, 300, 550, nullptr},
        {kOldestAccounts, 900, 1000, nullptr},
    };
    for (const auto& c : cases) {
        MembersPageState state = fresh_members_page(Id(9));
        state.sort = c.sort;
        for (std::size_t i = 0; i < c.rows; ++i) state.rows.push_back(members_row_of(100 + i));
        // The old page and error are set beforehand so that the checks below can tell an append,
        // which leaves the error alone, from a refetch, which clears it.
        state.page = 3;
        state.error = "old";
        const auto request = begin_members_search(state, true);
        EXPECT_EQ(request.body.at("limit").to_number<std::uint64_t>(), c.limit) << int(c.sort);
        EXPECT_EQ(request.body.contains("before") || request.body.contains("after"), c.paging_key != nullptr);
        if (c.paging_key) {
            // The cursor has to come from the last loaded row: with 300 rows starting at id 100
            // that is 399.
            EXPECT_EQ(request.body.at(c.paging_key).at("user_id").as_string(), std::to_string(100 + c.rows - 1));
            EXPECT_TRUE(state.appending);
            EXPECT_EQ(state.error, "old") << "appending keeps the notice";
        } else {
            EXPECT_FALSE(state.appending);
            EXPECT_FALSE(state.error);
        }
        EXPECT_EQ(request.key, "gp:members:1");
        EXPECT_EQ(request.path, "/guilds/9/members-search");
        EXPECT_TRUE(state.loading);
    }
}

// A refetch by account sort replaces the rows and lands on the first page again.
TEST(MembersSearch, AccountSortRefetchReplacesRowsFromPageZero) {
    Store store;
    MembersPageState state = fresh_members_page(Id(9));
    state.sort = kNewestAccounts;
    // Four rows at two a page put page 1 at the end of the list, so the return to page 0 below is
    // a real move.
    state.per_page = 2;
    state.rows = {members_row_of(1), members_row_of(2), members_row_of(3), members_row_of(4)};
    state.page = 1;
    begin_members_search(state, true);
    take_members_answer(state, store, members_answer_of({5, 4, 3, 2, 1}), kMembersT0);
    EXPECT_EQ(state.rows.size(), 5u);
    EXPECT_EQ(state.page, 0u);
    EXPECT_FALSE(state.exhausted);
    // The answers carry no total, so the end can only be told from the row count: the first
    // refetch grew the list from 4 to 5, and this one brings the same 5 again.
    begin_members_search(state, true);
    take_members_answer(state, store, members_answer_of({5, 4, 3, 2, 1}), kMembersT0);
    EXPECT_TRUE(state.exhausted) << "the larger refetch found nobody more";
}

// A new query answered with as many rows as the last one (both at the
// service's limit, say) is not the end of its list: its total says how many more.
TEST(MembersIntake, AFreshSearchOfTheSameRowCountKeepsLoading) {
    // Each answer is taken after its own begin_members_search, which records whether the rows will
    // be appended or replaced. Comparing row counts is right only for a refetch of the same list,
    // so the second search here, 3 rows after 3 rows, must not count as the end.
    Store store;
    MembersPageState state = fresh_members_page(Id(9));
    begin_members_search(state, false);
    take_members_answer(state, store, members_answer_of({10, 11, 12}, 900), kMembersT0);
    EXPECT_FALSE(state.exhausted);
    state.query = "ab";
    begin_members_search(state, false);
    take_members_answer(state, store, members_answer_of({20, 21, 22}, 700), kMembersT0);
    EXPECT_EQ(state.rows.size(), 3u);
    EXPECT_FALSE(state.exhausted) << "700 match, 3 are listed";
    begin_members_search(state, false);
    take_members_answer(state, store, members_answer_of({}), kMembersT0);
    EXPECT_TRUE(state.exhausted) << "a search that finds nobody";
}

// The answer's retry_after is in seconds and is kept between 1 and 30: 0.2 becomes 1000 ms, 120
// becomes 30000 ms and 2.5 passes through as 2500 ms. If it is absent, or a string and not a
// number, the wait is 5 seconds.
TEST(MembersIntake, IndexNotReadyWaitsWithinOneToThirtySeconds) {
    struct Case {
        const char* answer;
        milliseconds wait;
    };
    const Case cases[] = {
        {R"({"code": 110000, "retry_after": 0.2})", milliseconds(1000)},
        {R"({"code": 110000, "retry_after": 120})", milliseconds(30000)},
        {R"({"code": 110000})", milliseconds(5000)},
        {R"({"code": 110000, "retry_after": "7"})", milliseconds(5000)},
        {R"({"code": 110000, "retry_after": 2.5})", milliseconds(2500)},
    };
    for (const auto& c : cases) {
        Store store;
        MembersPageState state = fresh_members_page(Id(9));
        state.rows = {members_row_of(1)};
        begin_members_search(state, false);
        // A returned wait means the search is not over: loading stays set and retry_at holds the
        // moment to ask again.
        const auto wait = take_members_answer(state, store, json::parse(c.answer), kMembersT0);
        ASSERT_TRUE(wait) << c.answer;
        EXPECT_EQ(*wait, c.wait) << c.answer;
        EXPECT_EQ(state.retry_at, kMembersT0 + c.wait);
        EXPECT_TRUE(state.loading);
        EXPECT_EQ(state.rows.size(), 1u) << "the rows stay";
    }
    // The retry searches once its time has come.
    MembersPageState state = fresh_members_page(Id(9));
    // Only retry_at is set, with no edited text, so the search below can come from nothing but the
    // retry. Before its time the timers report how long is left and leave the action empty; at
    // exactly that time they ask for the search.
    state.retry_at = kMembersT0 + milliseconds(1000);
    MembersAction action;
    EXPECT_EQ(run_members_timers(state, action, kMembersT0).redraw_after, milliseconds(1000));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(action));
    run_members_timers(state, action, kMembersT0 + milliseconds(1000));
    EXPECT_TRUE(std::holds_alternative<members_action::Search>(action));
}

TEST(MembersIntake, RowsReadStoredAndAppendedWithoutRepeats) {
    Store store;
    MembersPageState state = fresh_members_page(Id(9));
    begin_members_search(state, false);
    json::value first = members_answer_of({10, 11, 12}, 5);
    // Two broken entries follow the three good ones: a user id of 0 and a member with no user at
    // all. Each is dropped by itself and the rest of the answer is still used.
    first.as_object()["members"].as_array().push_back(json::parse(R"({"member": {"user": {"id": "0", "username": "z"}}})"));
    first.as_object()["members"].as_array().push_back(json::parse(R"({"member": {"roles": []}})"));
    take_members_answer(state, store, first, kMembersT0);
    ASSERT_EQ(state.rows.size(), 3u) << "unreadable elements are skipped";
    // The string "5" and the number 6 are both read as ids, while "x" is left out without losing
    // the row.
    EXPECT_EQ(state.rows[0].roles, (std::vector<Id>{Id(5), Id(6)}));
    EXPECT_EQ(state.rows[0].join_source_type, 5u);
    // The fraction of the join time must survive parsing, because the paging cursor sends that
    // time in milliseconds.
    EXPECT_EQ(state.rows[0].joined_at->time_since_epoch().count() % 1000, 678);
    EXPECT_EQ(state.total, 5u);
    EXPECT_FALSE(state.exhausted);
    // Taking an answer also fills the shared store, with members keyed by server and user and
    // users by id alone.
    EXPECT_TRUE(store.members.contains(GuildUser{Id(9), Id(10)}));
    EXPECT_TRUE(store.users.contains(Id(11)));

    begin_members_search(state, true);
    // Id 12 comes again and 13 is new, so three rows become four. This answer has no total, and
    // the earlier 5 is cleared, not kept.
    take_members_answer(state, store, members_answer_of({12, 13}), kMembersT0);
    EXPECT_EQ(state.rows.size(), 4u) << "12 is listed once";
    EXPECT_FALSE(state.total);
    EXPECT_FALSE(state.exhausted);
    begin_members_search(state, true);
    take_members_answer(state, store, members_answer_of({13}), kMembersT0);
    EXPECT_TRUE(state.exhausted) << "a page that adds nobody";
}

TEST(MembersIntake, KnownTotalExhaustsAndPullsThePageBack) {
    Store store;
    MembersPageState state = fresh_members_page(Id(9));
    // With 12 a page, 40 rows fill pages 0 to 3, the last holding 4 rows. Page 9 is far past that
    // and has to be pulled back to 3, or the table would show an empty page.
    state.per_page = 12;
    json::array members;
    for (std::uint64_t i = 0; i < 40; ++i) members.push_back(members_member_entry(1000 + i));
    state.page = 9;
    // Set by hand in place of begin_members_search, so the answer is taken as an append.
    state.appending = true;
    take_members_answer(state, store, json::object{{"members", members}, {"total_result_count", 40}}, kMembersT0);
    EXPECT_TRUE(state.exhausted);
    EXPECT_EQ(state.page, 3u) << "40 rows at 12 a page end on page 3";
}

// When a first search fails with no rows loaded, the page lists the members the store already
// knows. They are inserted out of order here, so the result of 300, 200, 100 shows that the
// fallback sorts by id, highest first.
TEST(MembersIntake, FailuresKeepRowsOrFallBackToKnownMembersNewestFirst) {
    Store store;
    for (const std::uint64_t id : {300, 100, 200}) {
        discord::model::User user;
        user.id = Id(id);
        user.username = id == 200 ? "Marta" : "other";
        store.users.insert_or_assign(Id(id), user);
        store.members.insert_or_assign(GuildUser{Id(9), Id(id)}, GuildMember{.roles = {Id(4)}, .nick = std::nullopt, .display_name_styles = std::nullopt});
    }
    // Neither of these two may appear in the fallback: a member is listed only if its user is
    // known and it belongs to the page's own server, 9.
    store.members.insert_or_assign(GuildUser{Id(9), Id(400)}, GuildMember{});  // no user record
    store.members.insert_or_assign(GuildUser{Id(8), Id(100)}, GuildMember{});  // another server

    MembersPageState state = fresh_members_page(Id(9));
    begin_members_search(state, false);
    take_members_answer(state, store, std::unexpected(std::string("timed out")), kMembersT0);
    ASSERT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.rows[0].user.id, Id(300));
    EXPECT_EQ(state.rows[2].user.id, Id(100));
    // The fallback counts as a finished list: nothing more can be loaded, and the total is the
    // number of rows found.
    EXPECT_TRUE(state.fallback && state.exhausted && !state.loading);
    EXPECT_EQ(state.total, 3u);
    EXPECT_EQ(state.error, "timed out");

    // The fallback applies the query itself. It trims the text, ignores case, matches part of a
    // name and also accepts an id.
    for (const auto* query : {"mar", "200", "  MARTA "}) {
        state.query = query;
        begin_members_search(state, false);
        take_members_answer(state, store, std::unexpected(std::string("e")), kMembersT0);
        ASSERT_EQ(state.rows.size(), 1u) << query;
        EXPECT_EQ(state.rows[0].user.id, Id(200));
    }

    // With rows already loaded, a failed append keeps them and does not use the fallback. The list
    // is marked exhausted, so the pager stops offering further pages.
    MembersPageState more = fresh_members_page(Id(9));
    more.rows = {members_row_of(1), members_row_of(2)};
    begin_members_search(more, true);
    take_members_answer(more, store, std::unexpected(std::string("gone")), kMembersT0);
    EXPECT_EQ(more.rows.size(), 2u);
    EXPECT_TRUE(more.exhausted && !more.fallback);
    EXPECT_EQ(more.error, "gone");
}

// The text must rest for 350 ms after the last edit. At 100 ms the timers ask for a redraw in the
// 250 ms that remain, and at 350 ms they search.
TEST(MembersTimers, SearchOnlyAfterTheTextStaysStill) {
    MembersPageState state = fresh_members_page(Id(9));
    state.query = "ana ";
    state.query_edited_at = kMembersT0;
    MembersAction action;
    EXPECT_EQ(run_members_timers(state, action, kMembersT0 + milliseconds(100)).redraw_after, milliseconds(250));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(action));
    run_members_timers(state, action, kMembersT0 + milliseconds(350));
    EXPECT_TRUE(std::holds_alternative<members_action::Search>(action));

    // Typing and restoring the text searches nothing again.
    state.last_query = "ana";
    // The action still holds the search from the step above, so it is emptied before checking that
    // none is asked for. The query "ana " equals the last one, "ana", once trimmed, and the
    // pending edit is dropped.
    action = {};
    run_members_timers(state, action, kMembersT0 + milliseconds(400));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(action));
    EXPECT_FALSE(state.query_edited_at);
}

// Pages are counted from 0 and shown from 1, and an empty item stands for an ellipsis.
TEST(MembersPager, WindowOfFivePagesWithEllipses) {
    const auto shown = [](std::size_t pages, std::size_t current) {
        std::string text;
        for (const auto& item : pager_items(pages, current))
            text += (text.empty() ? "" : " ") + (item ? std::to_string(*item + 1) : std::string("…"));
        return text;
    };
    EXPECT_EQ(shown(1, 0), "1");
    // At either end the window of five slides inwards instead of shrinking, so page 1 of 7 shows 1
    // to 5. The first and last pages are added when the window misses them.
    EXPECT_EQ(shown(7, 0), "1 2 3 4 5 … 7");
    // An ellipsis appears only where pages are really skipped: the window 2 to 6 touches both 1
    // and 7, so there is none.
    EXPECT_EQ(shown(7, 3), "1 2 3 4 5 6 7");
    EXPECT_EQ(shown(20, 10), "1 … 9 10 11 12 13 … 20");
    EXPECT_EQ(shown(20, 19), "1 … 16 17 18 19 20");
    EXPECT_EQ(shown(6, 0), "1 2 3 4 5 6");
}

// A fresh page shows 12 rows. 24 rows make 2 pages, and a total of 100 makes 9, as 8 full pages
// leave 4 rows over. Once the list is exhausted the total no longer counts, since those further
// rows will not come.
TEST(MembersPager, PageCountAndLoadingMore) {
    MembersPageState state = fresh_members_page(Id(9));
    for (std::uint64_t i = 0; i < 24; ++i) state.rows.push_back(members_row_of(i + 1));
    EXPECT_EQ(members_page_count(state), 2u);
    state.total = 100;
    EXPECT_EQ(members_page_count(state), 9u);
    state.exhausted = true;
    EXPECT_EQ(members_page_count(state), 2u) << "exhausted: the loaded rows only";
    state.exhausted = false;

    MembersAction action;
    choose_members_page(state, 1, action);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(action)) << "page 2 is loaded";
    // Page index 2 starts at row 24, just past the 24 loaded rows, so choosing it moves there at
    // once and asks for more.
    choose_members_page(state, 2, action);
    EXPECT_EQ(state.page, 2u);
    EXPECT_TRUE(std::holds_alternative<members_action::LoadMore>(action));
    action = {};
    // The same kind of choice past the loaded rows asks for nothing while a search is running.
    state.loading = true;
    choose_members_page(state, 3, action);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(action)) << "one search at a time";
}

// Ages are cut down to whole units, never rounded up: 119 seconds is 1 minute and 86,399 seconds
// is 23 hours. A month is 30 days and a year 365, so 364 days still read as 12 months. A time in
// the future, here -5, counts as just now.
TEST(MemberFormats, RelativeAgesAndJoinMethods) {
    const std::pair<std::int64_t, std::string> ages[] = {
        {-5, "just now"},          {59, "just now"},         {60, "1 min ago"},
        {119, "1 min ago"},        {120, "2 mins ago"},      {86'399, "23 hrs ago"},
        {29 * 86'400, "29 days ago"}, {30 * 86'400, "1 month ago"}, {364 * 86'400, "12 months ago"},
        {365 * 86'400, "1 year ago"}, {3 * 365 * 86'400, "3 years ago"},
    };
    for (const auto& [seconds, text] : ages) EXPECT_EQ(relative_age(seconds), text) << seconds;

    MemberRow row = members_row_of(1);
    row.join_source_type = 6;
    EXPECT_EQ(MemberRow::join_method_label(row).second, "Vanity URL");
    // A plain join type gives a label without a glyph; the invite code below brings one.
    EXPECT_FALSE(MemberRow::join_method_label(row).first);
    row.source_invite_code = "abc";
    const auto [glyph, label] = MemberRow::join_method_label(row);
    EXPECT_EQ(label, "abc") << "an invite code beats the join type";
    EXPECT_TRUE(glyph);
    // Type 0 and types without a label of their own all fall back to the same text, so a new value
    // from the service still shows something.
    for (const std::uint64_t type : {0, 8, 99}) {
        MemberRow other = members_row_of(1);
        other.join_source_type = type;
        EXPECT_EQ(MemberRow::join_method_label(other).second, "Unknown");
    }
}

// The name takes the colour of the highest role that has one. A colour of 0 means none, so Plain
// is passed over despite its position of 7, and Blue and Red tie at 3.
TEST(MemberTable, NameColourAndRoleChips) {
    const auto role = [](std::uint64_t id, std::string name, std::uint32_t color, std::int32_t position) {
        discord::model::Role r;
        r.id = Id(id);
        r.name = std::move(name);
        r.color = color;
        r.position = position;
        return r;
    };
    const std::vector<discord::model::Role> roles{role(9, "@everyone", 0x111111, 0), role(1, "Blue", 0x0000FF, 3),
                                                  role(2, "Red", 0xFF0000, 3), role(3, "Plain", 0, 7)};
    EXPECT_EQ(member_name_colour(roles, {Id(1), Id(2), Id(3)}), 0xFF0000u) << "a later role wins a tie";
    EXPECT_FALSE(member_name_colour(roles, {Id(3)}));
    // The everyone role has the same id as the server, 9, which is why that id is passed in to
    // leave it out. The chips run from the highest position down, include roles without a colour,
    // and keep the order of the role list on a tie, so Blue comes before Red.
    const auto shown = shown_member_roles(roles, {Id(9), Id(1), Id(2), Id(3)}, Id(9));
    ASSERT_EQ(shown.size(), 3u) << "never the everyone role";
    EXPECT_EQ(shown[0]->name, "Plain");
    EXPECT_EQ(shown[1]->name, "Blue");
    EXPECT_EQ(shown[2]->name, "Red");
}

}  // namespace
}  // namespace kestrava::pages
