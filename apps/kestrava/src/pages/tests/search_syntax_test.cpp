// The search box's tokens, the token being typed, and the query the tokens
// make or the message that stops it.

#include <gtest/gtest.h>

#include "pages/search_syntax.hpp"

namespace {

using namespace kestrava::search;
using discord::model::Id;

// Keys match in either case. A bare key takes the next word as its value, as in "from: x", unless
// that word has a key of its own: in "from: in:dev" the from token stays empty. Quotes do not hold
// words together, and the ideographic space U+3000 separates words as a plain space does.
TEST(SearchSyntax, ParseTokens) {
    const struct {
        const char* text;
        std::vector<Token> tokens;
    } cases[] = {
        {"hello from: in:dev world",
         {{std::nullopt, "hello"}, {TokenKind::from, ""}, {TokenKind::in, "dev"}, {std::nullopt, "world"}}},
        {"FROM:Alice", {{TokenKind::from, "Alice"}}},
        {"from: x", {{TokenKind::from, "x"}}},
        {"pinned:", {{TokenKind::pinned, ""}}},
        {"authortype:bot", {{TokenKind::author_type, "bot"}}},
        {"\"two words\"", {{std::nullopt, "\"two"}, {std::nullopt, "words\""}}},
        {"\uFF46rom:x", {{std::nullopt, "\uFF46rom:x"}}},  // a full-width letter is no key
        {"a\u3000b", {{std::nullopt, "a"}, {std::nullopt, "b"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_tokens(c.text), c.tokens) << c.text;
}

// The fields are the text before the token, its key if it has one, and the value typed so far. A
// space after a bare key still belongs to that token, so "from: al" has nothing before it. A space
// after a finished value ends the token: "from:bob " is all earlier text, with an empty new token
// after it.
TEST(SearchSyntax, CurrentToken) {
    const struct {
        const char* text;
        CurrentToken token;
    } cases[] = {
        {"", {"", std::nullopt, ""}},
        {"hello from:", {"hello ", TokenKind::from, ""}},
        {"hello from:al", {"hello ", TokenKind::from, "al"}},
        {"from: al", {"", TokenKind::from, "al"}},
        {"from:bob al", {"from:bob ", std::nullopt, "al"}},
        {"from:bob ", {"from:bob ", std::nullopt, ""}},
        {"hello from: ", {"hello ", TokenKind::from, ""}},
        {"fr", {"", std::nullopt, "fr"}},
    };
    for (const auto& c : cases) EXPECT_EQ(current_token(c.text), c.token) << c.text;
}

// Knows one user, ann with id 7, and one channel, general with id 12, so any other name fails its
// lookup. The zone and today are fixed to keep results independent of the machine and the day;
// 2024-06-15 is also the example date in the error messages below. GoogleTest builds a new fixture
// for each test, so a test may change the lookups freely.
class SearchQueryTest : public ::testing::Test {
protected:
    QueryLookups lookups{
        .find_user = [](std::string_view name) -> std::optional<Id> {
            return name_matches(name, "ann") ? std::optional(Id(7)) : std::nullopt;
        },
        .find_channel = [](std::string_view name) -> std::optional<Id> {
            return name_matches(name, "general") ? std::optional(Id(12)) : std::nullopt;
        },
        .zone = date::locate_zone("UTC"),
        .today = date::local_days(date::year(2024) / 6 / 15)};
};

// Dates are checked against the calendar and not just by shape: there is no month 13, and 2023 has
// no 29 February. The message for a person keeps the "@" as typed, while the one for a channel
// drops the "#".
TEST_F(SearchQueryTest, BadValuesGiveTheirMessages) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"has:gif", "has: can be image, video, link, file, embed, sound, poll, sticker, forward."},
        {"before:2024-13-01", "\"2024-13-01\" isn't a date. Dates look like 2024-06-15."},
        {"during:2023-02-29", "\"2023-02-29\" isn't a date. Dates look like 2024-06-15."},
        {"pinned:yes", "pinned: is true or false."},
        {"authorType:robot", "authorType: is user, bot or webhook."},
        {"hello from:@bob", "Couldn't find anyone called \"@bob\"."},
        {"in:#random", "Couldn't find a channel called \"random\"."},
        {"pinned:yes has:gif", "pinned: is true or false."},  // the first bad token stops the walk
    };
    for (const auto& c : cases) {
        const auto query = build_query(c.text, lookups);
        // This has to be an ASSERT: error() may not be called on a query that succeeded, so the
        // test must stop here.
        ASSERT_FALSE(query) << c.text;
        EXPECT_EQ(query.error(), c.error) << c.text;
    }
}

TEST_F(SearchQueryTest, TokensFillTheQuery) {
    // The plain words are joined by one space once the tokens between them are gone. Repeated "@"
    // signs before a name are accepted. Values match in either case and are stored in lower case,
    // and has:forward is stored as "snapshot".
    const auto query = build_query("  hello from:@@Ann in:#general has:forward has:Image world pinned: authorType:BOT  ",
                                   lookups);
    ASSERT_TRUE(query) << query.error();
    EXPECT_EQ(query->content, "hello world");
    EXPECT_EQ(query->author_ids, std::vector<Id>{Id(7)});
    EXPECT_EQ(query->channel_ids, std::vector<Id>{Id(12)});
    EXPECT_EQ(query->has, (std::vector<std::string>{"snapshot", "image"}));
    EXPECT_EQ(query->author_types, std::vector<std::string>{"bot"});
    EXPECT_FALSE(query->pinned) << "a bare pinned: is ignored";
}

// Both orders give true, so neither the first nor the last token simply wins.
TEST_F(SearchQueryTest, PinnedOnceTrueStaysTrue) {
    for (const char* text : {"pinned:TRUE pinned:false", "pinned:false pinned:true"})
        EXPECT_EQ(build_query(text, lookups)->pinned, true) << text;
    // Two falses after the true rule out a value that is merely flipped by each token.
    EXPECT_EQ(build_query("pinned:true pinned:false pinned:false", lookups)->pinned, true);
    // A lone false is kept as a value, unlike the bare "pinned:" above, which leaves the field
    // unset.
    EXPECT_EQ(build_query("pinned:false", lookups)->pinned, false);
}

TEST_F(SearchQueryTest, DateBoundsNarrow) {
    // The expected ids come from date_to_snowflake itself, so this test checks which day is
    // chosen. The conversion is checked against fixed numbers in SnowflakeOfAMidnight.
    const auto bound = [](int y, unsigned m, unsigned d) {
        return date_to_snowflake(date::local_days(date::year(y) / m / d), date::locate_zone("UTC"));
    };
    // The earliest upper bound wins wherever it stands: 1 May is the middle token here. The third
    // date also shows that slashes are accepted.
    const auto two_before = build_query("before:2024-06-01 before:2024-05-01 before:2024/05/10", lookups);
    EXPECT_EQ(two_before->max_id, bound(2024, 5, 1));
    EXPECT_FALSE(two_before->min_id);
    // after: leaves out the day it names, so 1 May gives the midnight that starts 2 May. Of
    // several lower bounds the latest is kept.
    const auto after = build_query("after:2024-05-01 after:2024-04-01", lookups);
    EXPECT_EQ(after->min_id, bound(2024, 5, 2));
    // One token sets both bounds, from the midnight that starts the day to the one that starts the
    // next, here across the end of a leap February.
    const auto during = build_query("during:2024-02-29", lookups);
    EXPECT_EQ(during->min_id, bound(2024, 2, 29));
    EXPECT_EQ(during->max_id, bound(2024, 3, 1));
    EXPECT_FALSE(build_query("before:2014-12-31", lookups)->max_id) << "before the service's epoch: no bound";
}

TEST_F(SearchQueryTest, DuringIsOneLocalDayAcrossADaylightSavingChange) {
    lookups.zone = date::locate_zone("America/New_York");
    const auto query = build_query("during:2024-03-10", lookups);  // clocks go forward at 2:00
    ASSERT_TRUE(query && query->min_id && query->max_id);
    // The bits above the low 22 of an id are milliseconds since the start of 2015 UTC. Adding
    // 1420070400000, that moment in Unix milliseconds, gives Unix time.
    const auto ms = [](Id id) { return static_cast<std::int64_t>(id.get() >> 22) + 1420070400000; };
    // The day starts at 05:00 UTC and the next one at 04:00 UTC, 23 hours later. Adding a fixed 24
    // hours to the start would reach an hour into 11 March.
    EXPECT_EQ(ms(*query->max_id) - ms(*query->min_id), 23 * 3600 * 1000);
    // Local midnight in New York on 10 March is 05:00 UTC.
    EXPECT_EQ(ms(*query->min_id), 1710046800000);
}

TEST(SearchSyntaxDates, SnowflakeOfAMidnight) {
    const auto* utc = date::locate_zone("UTC");
    // Id(0) is a real bound and not a missing one, so callers have to test the optional and not
    // the id's value.
    EXPECT_EQ(date_to_snowflake(date::local_days(date::year(2015) / 1 / 1), utc), Id(0));
    // One day is 86400000 milliseconds, moved up past the low 22 bits, which stay zero so that the
    // id is the smallest of its millisecond.
    EXPECT_EQ(date_to_snowflake(date::local_days(date::year(2015) / 1 / 2), utc), Id(86400000ull << 22));
    // West of UTC the first day of 2015 starts after the epoch; east of it, before.
    EXPECT_TRUE(date_to_snowflake(date::local_days(date::year(2015) / 1 / 1), date::locate_zone("America/New_York")));
    EXPECT_FALSE(date_to_snowflake(date::local_days(date::year(2015) / 1 / 1), date::locate_zone("Europe/Berlin")));
}

// Havana changes its clocks at midnight: on 10 March 2024 the day starts at
// 01:00 (midnight never happens), on 3 November 2024 midnight happens twice
// (at 04:00 and again at 05:00 UTC).
TEST(SearchSyntaxDates, MidnightsThatDoNotHappenOrHappenTwice) {
    // The zone belongs to the date library's time zone database, so the pointer is not to be
    // freed. An unknown name makes locate_zone throw.
    const auto* havana = date::locate_zone("America/Havana");
    const auto ms = [](Id id) { return static_cast<std::int64_t>(id.get() >> 22) + 1420070400000; };
    EXPECT_FALSE(date_to_snowflake(date::local_days(date::year(2024) / 3 / 10), havana)) << "a skipped midnight gives no bound";
    const auto doubled = date_to_snowflake(date::local_days(date::year(2024) / 11 / 3), havana);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(ms(*doubled), 1730606400000) << "the earlier of the two midnights (04:00 UTC)";

    QueryLookups lookups;
    lookups.zone = havana;
    lookups.today = date::local_days(date::year(2024) / 6 / 15);
    // Both tokens come down to the same missing midnight: before: uses the day it names, after:
    // the day following 9 March. The query still succeeds, because a date without a midnight is
    // not an error as a malformed one is.
    const auto query = build_query("before:2024-03-10 after:2024-03-09", lookups);
    ASSERT_TRUE(query) << query.error();
    EXPECT_FALSE(query->max_id) << "the token of a day without a midnight is ignored";
    EXPECT_FALSE(query->min_id) << "so is the day after for after:";
}

}  // namespace
