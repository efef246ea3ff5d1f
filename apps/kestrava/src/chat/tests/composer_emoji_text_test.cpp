#include <gtest/gtest.h>

#include "chat/composer_emoji_text.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/image_url.hpp"

namespace kestrava::chat {
namespace {

TEST(ComposerEmoji, MarkupTokens) {
    struct Case {
        std::string text;
        std::optional<std::pair<std::size_t, std::size_t>> token;  // start, length
        std::uint64_t id = 0;
        bool animated = false;
    } cases[] = {
        {"<:smile:123>", std::pair(0, 12), 123},
        {"hi <a:dance:456>!", std::pair(3, 13), 456, true},
        {"<:x:+5>", std::pair(0, 7), 5},
        {"<:ü_~9:7>", std::pair(0, 9), 7},
        {"<:smi le:1>", std::nullopt},
        {"<:x:>", std::nullopt},
        {"<:x:+>", std::nullopt},
        {"<:x:-5>", std::nullopt},
        {"<:x:12a>", std::nullopt},
        {"<::5>", std::nullopt},                          // no name
        {"<x:5>", std::nullopt},                          // neither ":" nor "a:"
        {"<:x:18446744073709551615>", std::pair(0, 25), 18446744073709551615ull},
        {"<:x:18446744073709551616>", std::nullopt},      // past 64 bits
        {"<:" + std::string(96, 'a') + ":1>", std::nullopt},  // ">" 100 characters on
        {"<:" + std::string(95, 'a') + ":1>", std::pair(0, 100), 1},  // ">" 99 on
    };
    for (const auto& c : cases) {
        const auto tokens = find_emoji_tokens(c.text);
        if (!c.token) {
            EXPECT_TRUE(tokens.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].start, c.token->first) << c.text;
        EXPECT_EQ(tokens[0].length, c.token->second) << c.text;
        EXPECT_EQ(tokens[0].image_key, ui::emoji_url(c.id, c.animated, 48)) << c.text;
    }
}

TEST(ComposerEmoji, UnicodeSequencesAndTheLegacySwitch) {
    const std::string text = "a😀b👍🏽<:x:1>";
    const auto tokens = find_emoji_tokens(text);
    ASSERT_EQ(tokens.size(), 3u);
    using Span = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(Span(tokens[0].start, tokens[0].length), Span(1, 1));
    EXPECT_EQ(Span(tokens[1].start, tokens[1].length), Span(3, 2));
    EXPECT_EQ(tokens[2].start, 5u);
    prefs::LEGACY_CHAT_INPUT = true;
    EXPECT_TRUE(composer_emoji_tokens(text).empty());
    prefs::LEGACY_CHAT_INPUT = false;
    EXPECT_EQ(composer_emoji_tokens(text), tokens);
}

TEST(ComposerEmoji, CaretNeverStopsInsideAToken) {
    const auto tokens = find_emoji_tokens("ab<:smile:123>cd");  // token over characters 2..14
    struct Case {
        std::size_t caret;
        std::optional<std::size_t> previous;
        std::optional<std::size_t> expected;
    } cases[] = {
        {3, 2, 14},               // stepping right from its start: over it
        {13, 14, 2},              // stepping left from its end: back over it
        {4, std::nullopt, 2},     // a click: the nearer edge
        {12, std::nullopt, 14},
        {8, std::nullopt, 14},    // equally far: the end
        {5, 9, 2},                // moving inside: the nearer edge
        {2, 1, std::nullopt},     // on an edge: stays
        {14, 15, std::nullopt},
        {1, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(snap_caret(tokens, c.caret, c.previous), c.expected) << c.caret;
}

TEST(ComposerEmoji, BackspaceAndDeleteTakeTheWholeToken) {
    const auto tokens = find_emoji_tokens("a<:x:1>b😀");  // tokens at 1 (6 characters) and 8 (1 character)
    EXPECT_EQ(token_before(tokens, 7), &tokens[0]);
    EXPECT_EQ(token_before(tokens, 1), nullptr);
    EXPECT_EQ(token_after(tokens, 1), &tokens[0]);
    EXPECT_EQ(token_after(tokens, 7), nullptr);
    // A one-character emoji is an ordinary character for the keys.
    EXPECT_EQ(token_before(tokens, 9), nullptr);
}

}  // namespace
}  // namespace kestrava::chat
