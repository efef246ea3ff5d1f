// The moderator's pages: the member search's timing, body and paging, the
// join method cell, the member table's column widths, and the ban list's
// search and revokes.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/member_table.hpp"
#include "server_settings/moderation_pages.hpp"

#include <chrono>
#include <limits>

namespace settings_test {
namespace {

// Both sides are compared as parsed JSON, so the order of the keys in the body is free. An empty
// text has to leave and_query an empty object, not a usernames filter on "".
TEST(MemberSearch, BodyAsTheServiceTakesIt) {
    EXPECT_EQ(ss::members_search_body("", 250),
              boost::json::parse(R"({"limit":250,"sort":1,"or_query":{},"and_query":{}})"));
    EXPECT_EQ(ss::members_search_body("crab", 500),
              boost::json::parse(R"({"limit":500,"sort":1,"or_query":{},"and_query":{"usernames":{"or_query":["crab"]}}})"));
}

// Each case changes one thing against a search that has already been asked and answered, so a
// wrong result points at one rule.
TEST(MemberSearch, WhenASearchIsDue) {
    ss::MemberSearch searched;
    searched.query = "abc";
    searched.last_query = "abc";
    // Query and limit both equal their last_ values, which is what makes this search count as
    // already asked.
    searched.limit = searched.last_limit = 250;
    ss::MemberSearch typing = searched;
    typing.query = "abcd";
    typing.edited_at = 10.0;
    // The query is three spaces and the last one is empty: they differ as raw text and agree once
    // trimmed, so nothing is due.
    ss::MemberSearch spaces = searched;
    spaces.query = "   ";
    spaces.last_query = "";
    struct Case {
        const char* name;
        // A reference to one of the locals above, which must therefore outlive the table.
        const ss::MemberSearch& search;
        bool in_flight, fresh_visit, answered;
        double now;
        bool due, redraw;
    };
    // The last edit was at 10.0. At 10.2 the search still waits and asks for a redraw, because
    // without one no frame might come to start it; at 10.4 the pause is over and it is due. A call
    // in flight blocks the search but keeps the redraw.
    const Case cases[] = {
        {"same search, answered", searched, false, false, true, 20.0, false, false},
        {"coming back to the page", searched, false, true, true, 20.0, true, false},
        {"nothing stored", searched, false, false, false, 20.0, true, false},
        {"typing, before the pause", typing, false, false, true, 10.2, false, true},
        {"typing, after the pause", typing, false, false, true, 10.4, true, false},
        {"in flight holds even a fresh visit", typing, true, true, false, 10.1, false, true},
        {"spaces only are the empty search", spaces, false, false, true, 20.0, false, false},
    };
    for (const auto& c : cases) {
        const auto due = ss::member_search_due(c.search, c.in_flight, c.fresh_visit, c.answered, c.now);
        EXPECT_EQ(due.due, c.due) << c.name;
        EXPECT_EQ(due.redraw_after_pause, c.redraw) << c.name;
    }
    // The text is unchanged and answered, yet the limit goes from 250 to 500 while last_limit
    // stays 250. That difference alone makes the search due.
    ss::MemberSearch more = searched;
    more.limit = ss::next_member_limit(more.limit);
    EXPECT_TRUE(ss::member_search_due(more, false, false, true, 20.0).due) << "Load more asks again";
}

// Each step adds 250 up to the ceiling of 1000, where the limit stays put.
TEST(MemberSearch, LoadMoreStepsTo1000) {
    EXPECT_EQ(ss::next_member_limit(250), 500u);
    EXPECT_EQ(ss::next_member_limit(750), 1000u);
    EXPECT_EQ(ss::next_member_limit(1000), 1000u);
    const auto answer = boost::json::parse(R"({"members":[],"total_result_count":900})");
    // The arguments after the answer are the members shown and the limit asked for. With 900 in
    // total, 250 and then 750 shown leave more to load.
    EXPECT_TRUE(ss::more_members_to_load(answer, 250, 250));
    EXPECT_TRUE(ss::more_members_to_load(answer, 750, 750));
    EXPECT_FALSE(ss::more_members_to_load(answer, 900, 1000)) << "all shown";
    EXPECT_FALSE(ss::more_members_to_load(boost::json::parse(R"({"total_result_count":5000})"), 1000, 1000))
        << "no more than 1000 even when the service has more";
    // A negative total and a missing one both count as nothing more, so a malformed answer offers
    // no further load.
    EXPECT_FALSE(ss::more_members_to_load(boost::json::parse(R"({"total_result_count":-3})"), 0, 250));
    EXPECT_FALSE(ss::more_members_to_load(boost::json::parse(R"({"members":[]})"), 0, 250));
}

// The pair is the cell's main text and its explanation. With an invite code the code leads and
// "Invite" explains it; without one, "Invite" moves up. An unknown type ignores the code, as "x"
// shows.
TEST(MemberSearch, JoinMethodAndAccountAge) {
    EXPECT_EQ(ss::join_method(5, "crabs"), (std::pair<std::string, std::string>{"crabs", "Invite"}));
    EXPECT_EQ(ss::join_method(5, ""), (std::pair<std::string, std::string>{"Invite", "Joined with an invite"}));
    EXPECT_EQ(ss::join_method(6, ""), (std::pair<std::string, std::string>{"Vanity URL", "The server's custom invite"}));
    EXPECT_EQ(ss::join_method(0, "x"), (std::pair<std::string, std::string>{"Unknown", "Join method not available"}));
    EXPECT_EQ(ss::join_method(99, ""), ss::join_method(0, ""));
    // The documented snowflake example: 175928847299117063 was made at 1462015105796 ms.
    EXPECT_EQ(ss::account_created_seconds(Id(175928847299117063ull)), 1462015105);
}

// The pair is the date with its time, then the age. The 12 or 24 hour choice is global state, so
// the test has to put it back for those that run after it.
TEST(MemberSearch, DateCellsOnBothClocks) {
    // 5 March 2024, 14:07 UTC, read two years later on a clock in UTC.
    constexpr std::int64_t kJoined = 1709647620;
    // 2 * 366 days is 732, two more than the 730 from March 2024 to March 2026, so the age is
    // safely past two full years.
    const kestrava::i18n::Clock clock{nullptr, std::chrono::sys_seconds(std::chrono::seconds(kJoined + 2 * 366 * 86400))};
    const bool was_24_hour = kestrava::i18n::uses_24_hour();
    kestrava::i18n::set_24_hour(false);
    EXPECT_EQ(ss::member_date_texts(kJoined, clock), (std::pair<std::string, std::string>{"5 Mar 2024, 2:07 PM", "2 years ago"}));
    kestrava::i18n::set_24_hour(true);
    EXPECT_EQ(ss::member_date_texts(kJoined, clock).first, "5 Mar 2024, 14:07");
    // Reached even when a check above fails, since EXPECT_EQ does not leave the test.
    kestrava::i18n::set_24_hour(was_24_hour);
    // The largest 64-bit second count has no calendar date, so both texts come back empty.
    EXPECT_EQ(ss::member_date_texts(std::numeric_limits<std::int64_t>::max(), clock), (std::pair<std::string, std::string>{}))
        << "outside the calendar";
}

// Columns that fit keep their texts' widths and share what is left in
// proportion; too many for the table give way widest first, to one width,
// never below their least.
TEST(MemberTable, ColumnsSizedByTheirTexts) {
    using Need = ss::ColumnNeed;
    // A need is the width of the column's texts followed by the least width it may get.
    struct Case {
        const char* name;
        std::vector<Need> needs;
        float width;
        std::vector<float> widths;
    };
    // In the fourth case the needs are 650 for 400: the 100 stays and the other two split the
    // remaining 300. In the fifth the last column stops at its least, 200, so the 300 wide one has
    // to fall to 100.
    const Case cases[] = {
        {"they fit exactly", {{100, 50}, {200, 50}}, 300, {100, 200}},
        {"room left shared in proportion", {{100, 50}, {200, 50}}, 600, {200, 400}},
        {"the widest gives way first", {{100, 50}, {300, 50}}, 300, {100, 200}},
        {"the two widest cut to one width", {{100, 50}, {300, 50}, {250, 50}}, 400, {100, 150, 150}},
        {"none below its least", {{100, 90}, {300, 50}, {250, 200}}, 400, {100, 100, 200}},
        {"all at their least when even that is too wide", {{100, 80}, {300, 80}}, 100, {80, 80}},
    };
    for (const Case& c : cases) {
        const auto widths = ss::fitted_column_widths(c.needs, c.width);
        // An ASSERT, because the loop below indexes both lists by the same number.
        ASSERT_EQ(widths.size(), c.widths.size()) << c.name;
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1.0f) << c.name << ", column " << i;
    }
}

TEST(BanSearch, WhichBansMatch) {
    // GET /guilds/{id}/bans: ban objects with their user and reason.
    const auto bans = boost::json::parse(R"([
        {"reason":"spam","user":{"id":"53908232506183680","username":"mason","global_name":"Mason Ü"}},
        {"reason":null,"user":{"id":"80351110224678912","username":"nelly","global_name":null}},
        {"reason":null,"user":"not a user"}])").as_array();
    // filter_bans hands out pointers into bans, so the names are copied out while that array
    // lives. The lookup does not check the user: at() on the third element, whose user is a
    // string, would throw, so the filter must leave it out even for an empty query.
    const auto names = [&](std::string_view query) {
        std::vector<std::string> out;
        for (const auto* ban : ss::filter_bans(bans, query)) out.emplace_back(ban->at("user").at("username").as_string());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(""), (Names{"mason", "nelly"}));
    EXPECT_EQ(names("  NEL "), (Names{"nelly"})) << "trimmed, any case";
    // The username is plain "mason", so this query can match through the global name alone, and
    // only if the stored capital Ü is lowered as well.
    EXPECT_EQ(names("mason ü"), (Names{"mason"})) << "the global name, lower-cased beyond ASCII";
    EXPECT_EQ(names("80351110224678912"), (Names{"nelly"})) << "the exact id";
    EXPECT_EQ(names("8035111"), Names{}) << "a part of an id matches only through the names";
    EXPECT_EQ(names("zed"), Names{});
}

// 1000 is the limit the list request asks for, so an answer of that size cannot tell a full list
// from a cut one.
TEST(BanSearch, TheHeadingCountsWhatCameAndSaysWhenTheListMayBeCut) {
    EXPECT_EQ(ss::ban_count_text(0), "0");
    EXPECT_EQ(ss::ban_count_text(999), "999");
    EXPECT_EQ(ss::ban_count_text(1000), "1,000+") << "the most asked for: more may exist";
}

// Opens the ban list for a user who may ban, and draws one frame so that the page has asked for
// its bans before each test begins.
class Bans : public SettingsWindow {
protected:
    void SetUp() override {
        // Must come before the opening: a keyword for a page the user may not see falls back to
        // another page.
        set_permissions(kBanMembers);
        kestrava::app::open_server_settings(*app, Id(kGuild), "BANS");
        frame();
    }
    // Reads the ids from the stored answer itself, in its order. Call it only once the list has
    // been answered with a success, since value() has nothing to return otherwise.
    std::vector<std::string> banned() {
        std::vector<std::string> out;
        for (const auto& ban : app->result("ss:bans:10")->value().as_array())
            out.emplace_back(ban.at("user").at("id").as_string());
        return out;
    }
};

TEST_F(Bans, TheListLoadsOnceAndARevokeLeavesItOnlyWhenConfirmed) {
    auto requests = sent();
    // Looked up by key, not by position, because opening the window may send other requests too.
    const auto list = std::ranges::find(requests, "ss:bans:10", &backend::Command::Request::key);
    ASSERT_NE(list, requests.end());
    EXPECT_EQ(list->method, backend::HttpMethod::get);
    EXPECT_EQ(list->path, "/guilds/10/bans?limit=1000");
    answer_json(list->key, R"([{"reason":null,"user":{"id":"7","username":"seven"}},
                                     {"reason":"spam","user":{"id":"8","username":"eight"}}])");
    frame();
    // sent() gives what went out since its last call, so a second load by this frame would show up
    // here.
    EXPECT_EQ(std::ranges::count(sent(), "ss:bans:10", &backend::Command::Request::key), 0) << "loaded once";

    act(ss::act::RevokeBan{.user = Id(8)});
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::del);
    EXPECT_EQ(requests[0].path, "/guilds/10/bans/8");
    // A refusal must leave the stored list as it was and tell the user with a toast.
    answer(requests[0].key, refusal("Missing Permissions", 403, 50013));
    frame();
    EXPECT_EQ(banned(), (std::vector<std::string>{"7", "8"}));
    EXPECT_FALSE(toasts().empty());

    // The refused revoke must not block a second attempt on the same user.
    act(ss::act::RevokeBan{.user = Id(8)});
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    // An answer without a body arrives as JSON null, which has to count as a success and not as
    // missing data.
    answer(requests[0].key, kestrava::app::RequestResult(boost::json::value(nullptr)));  // 204 No Content
    frame();
    EXPECT_EQ(banned(), (std::vector<std::string>{"7"}));
}

}  // namespace
}  // namespace settings_test
