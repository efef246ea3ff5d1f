#include <gtest/gtest.h>

#include "hosts/suggestions.hpp"

namespace kestrava::hosts {
namespace {

TEST(Suggestions, AcceptingRewritesTheWordAndDropsOneSpaceAfterIt) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t start, end;
        std::optional<std::string_view> expected;
        std::size_t cursor = 0;
    } cases[] = {
        {"inside the text", "hi @al there", 3, 6, "hi @alice there", 10},
        {"at the end", "hi @al", 3, 6, "hi @alice ", 10},
        {"characters, not bytes", "é @al x", 2, 5, "é @alice x", 9},
        {"trigger moved", "hi al there", 3, 6, std::nullopt},
        {"end beyond the text", "hi @al", 3, 9, std::nullopt},
        {"start at the end", "hi @", 4, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = accept_suggestion(c.text, c.start, c.end, U'@', "@alice ");
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->text, *c.expected) << c.name;
        EXPECT_EQ(got->cursor, c.cursor) << c.name;
    }
    EXPECT_EQ(accept_suggestion("ok :smi", 3, 7, U':', "😄 ")->text, "ok 😄 ");
}

TEST(Suggestions, ChannelsRankPrefixThenContainsThenInOrderAtMostTen) {
    std::vector<std::optional<std::string>> names = {"random", "general", std::nullopt, "gen-chat"};
    EXPECT_EQ(rank_channels(names, "gen"), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(rank_channels(names, "era"), std::vector<std::size_t>{1});
    EXPECT_EQ(rank_channels(names, "gnl"), std::vector<std::size_t>{1});
    const std::vector<std::optional<std::string>> mixed = {"gxe", "big-general", "general"};
    EXPECT_EQ(rank_channels(mixed, "ge"), (std::vector<std::size_t>{2, 1, 0}));
    names.assign(25, std::string("general"));
    EXPECT_EQ(rank_channels(names, "").size(), kMaxChannelSuggestions);
}

TEST(Suggestions, PeopleRankPrefixBeforeContainsAtMostTen) {
    std::vector<Candidate> people = {{{"Sally", "sal"}, 0}, {{"Alice"}, 1}, {{"Bob", "Malcolm"}, 2}};
    EXPECT_EQ(rank_people(people, "al"), (std::vector<std::size_t>{1, 0, 2}));
    people.assign(30, Candidate{{"Alan"}, 0});
    EXPECT_EQ(rank_people(people, "al").size(), kMaxPeopleSuggestions);
}

TEST(Suggestions, HeightCountsHeaderSeparatorsAndMargins) {
    using R = SuggestionRow;
    const R people_then_everyone_then_role[] = {R::person, R::person, R::everyone, R::here, R::role};
    EXPECT_FLOAT_EQ(suggestion_popup_height(true, people_then_everyone_then_role), 42.7f + 80 + 17 + 72 + 17 + 36 + 8);
    const R roles_only[] = {R::role};
    EXPECT_FLOAT_EQ(suggestion_popup_height(false, roles_only), 36 + 16);
    EXPECT_FLOAT_EQ(suggestion_popup_height(false, {}), 16);
}

}  // namespace
}  // namespace kestrava::hosts
