// Embed text widths need the font set, so they are measured inside a frame.
#include "content/embed_measure.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "persistence/prefs_globals.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "ui/text.hpp"

namespace kestrava::content {
namespace {

TEST(EmbedMeasure, RichTextWidths) {
    auto& gui = test::shared_gui();
    Store store;
    const MentionContext context{};
    gui.frame([&] {
        prefs::CHAT_FONT_SIZE = 16;
        const auto width = [&](std::string_view text, bool bold = false) {
            return rich_text_width(store, context, text, bold);
        };
        const float item = ui::measure("item", ui::default_font(14)).x;
        const float medium_pad = 4;
        struct Case {
            const char* text;
            float expected;
        };
        const std::vector<Case> cases = {
            {"", 0},
            {"a\n```x```", std::numeric_limits<float>::infinity()},
            {"# Title", ui::measure("Title", ui::family_font("strong", 24)).x},
            {"- item", 16 + item},
            {"    - item", 48 + item},
            {"`0123456789`", ui::measure("0123456789", {12, ui::FontFamily::monospace()}).x + 6},
            {"<:a:1><:b:2>", 36},
            {"<@&5>", ui::measure("@deleted-role", ui::family_font("medium", 14)).x + medium_pad},
            {"short\nmuch longer line", ui::measure("much longer line", ui::default_font(14)).x},
        };
        for (const auto& c : cases) EXPECT_FLOAT_EQ(width(c.text), c.expected) << c.text;
        EXPECT_FLOAT_EQ(width("item", true), ui::measure("item", ui::family_font("bold", 14)).x) << "a field name";
        EXPECT_FLOAT_EQ(width("*item*", true), ui::measure("item", ui::family_font("strong-italic", 14)).x);
    });
}

TEST(EmbedMeasure, PlainTextWidthCountsEmojiAtTheirWidthAndJoinersAsNothing) {
    auto& gui = test::shared_gui();
    gui.frame([&] {
        const ui::FontId font = ui::default_font(14);
        const float emoji = 14 * 1.15f + 2;
        const auto advance = [&](std::u32string_view text) { return text_width(text, emoji, font); };
        const float a = advance(U"a");
        EXPECT_GT(a, 0);
        EXPECT_FLOAT_EQ(advance(U"\U0001F1E7\U0001F1F7a"), emoji + a) << "a flag, then a";
        EXPECT_FLOAT_EQ(advance(U"\u200D"), 0);
        EXPECT_FLOAT_EQ(advance(U"a\uFE0Fa"), 2 * a);
        EXPECT_FLOAT_EQ(advance(U"\u30FB"), 2 * advance(U" ") + advance(U"\u00B7")) << "a katakana middle dot";
        EXPECT_FLOAT_EQ(advance(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"), emoji) << "one family sequence";
        EXPECT_FLOAT_EQ(text_width("\xF0\x9F\x98\x80" "a", font), emoji + a);
    });
}

}  // namespace
}  // namespace kestrava::content
