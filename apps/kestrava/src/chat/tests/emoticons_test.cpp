/*
 * Runs a table of typed texts through convert_emoticons and compares each result with the text to
 * be sent; links and code in backticks stay as typed.
 */
#include "chat/emoticons.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kestrava::chat {
namespace {

TEST(Emoticons, WordsOfTheirOwnBecomeEmoji) {
    // In the tenth row the lone backtick does not close the span opened with two.
    const struct {
        std::string_view typed, sent;
    } cases[] = {
        {":)", "🙂"},
        {"hi :) there", "hi 🙂 there"},
        {"ok :D\n;) <3", "ok 😃\n😉 ❤️"},
        {">:( and :'(", "😠 and 😢"},
        {":-) :-( :P :o :| :/ </3", "🙂 🙁 😛 😮 😐 😕 💔"},
        {"https://example.com/a:)", "https://example.com/a:)"},
        {"see https://x.org :/", "see https://x.org 😕"},
        {"a:)b and (:) and :))", "a:)b and (:) and :))"},
        {"`:)` :) ```\n:( <3\n``` :(", "`:)` 🙂 ```\n:( <3\n``` 🙁"},
        {"``a ` :) `` :)", "``a ` :) `` 🙂"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(convert_emoticons(c.typed), c.sent) << c.typed;
}

}  // namespace
}  // namespace kestrava::chat
