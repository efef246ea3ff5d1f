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
        {"an overlong form of the trigger is not it", "hi \xC1\x80" "al", 3, 6, std::nullopt},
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

TEST(Suggestions, CustomEmojiFollowThePremiumAndOtherServerRules) {
    struct Case {
        const char* name;
        EmojiRights rights;
        bool own, animated, managed, allowed;
    } cases[] = {
        {"server, premium, own animated", {true, true, false}, true, true, false, true},
        {"server, premium, other with leave", {true, true, true}, false, true, false, true},
        {"server, premium, other without leave", {true, true, false}, false, false, true, false},
        {"server, plain, own animated", {true, false, true}, true, true, false, false},
        {"server, plain, own still", {true, false, false}, true, false, false, true},
        {"server, plain, other still unmanaged", {true, false, true}, false, false, false, false},
        {"server, plain, other still managed", {true, false, true}, false, false, true, true},
        {"server, plain, other animated managed", {true, false, true}, false, true, true, false},
        {"DM, premium", {false, true, true}, false, true, false, true},
        {"DM, plain, managed", {false, false, true}, false, false, true, true},
        {"DM, plain, unmanaged", {false, false, true}, false, false, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(custom_emoji_allowed(c.rights, c.own, c.animated, c.managed), c.allowed) << c.name;
}

TEST(Suggestions, EmojiRankExactPrefixContainsThenSourceAtMostTen) {
    EXPECT_EQ(emoji_name_rank("Smile", "smile"), 0);
    EXPECT_EQ(emoji_name_rank("smiley", "smile"), 1);
    EXPECT_EQ(emoji_name_rank("big_smile", "smile"), 2);
    EXPECT_EQ(emoji_name_rank("grin", "smile"), std::nullopt);
    EXPECT_EQ(order_emoji({{2, 0, 0}, {1, 2, 1}, {1, 1, 2}, {0, 2, 3}, {1, 0, 4}, {1, 1, 5}}),
              (std::vector<std::size_t>{3, 4, 2, 5, 1, 0}));
    EXPECT_EQ(order_emoji(std::vector<RankedEmoji>(14)).size(), kMaxEmojiSuggestions);
}

}  // namespace
}  // namespace kestrava::hosts
