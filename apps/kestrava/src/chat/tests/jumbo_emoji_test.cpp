/*
 * Checks which texts count as jumbo: emoji alone, unicode or custom, from 1 to 27 of them with
 * whitespace between.
 */
#include <gtest/gtest.h>

#include <string>

#include "chat/jumbo_emoji.hpp"

namespace kestrava::chat {
namespace {

// The separator goes between copies and not after the last, so 27 copies joined by spaces hold 26
// spaces and no trailing one.
std::string repeated(std::string_view emoji, int count, std::string_view between = " ") {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += between;
        out += emoji;
    }
    return out;
}

TEST(JumboEmoji, UpToTwentySevenEmojiAloneAreJumbo) {
    struct Case {
        std::string text;
        bool jumbo;
    };
    const Case cases[] = {
        {"\U0001F600", true},
        {"<:blob:123456789012345678>", true},
        {repeated("\U0001F600", 27), true},
        {repeated("\U0001F600", 27, "\n"), true},
        {repeated("\U0001F600", 28), false},
        {"\U0001F600 hello", false},
        {"```\n\U0001F600\n```", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_jumbo(c.text), c.jumbo) << c.text;
}

}  // namespace
}  // namespace kestrava::chat
