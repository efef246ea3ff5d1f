// Measuring and truncating lines with emoji: sequences are never split.
#include <gtest/gtest.h>

#include "text_render/text/fonts.hpp"
#include "ui/emoji_text.hpp"

namespace kestrava::ui {
namespace {

class EmojiText : public ::testing::Test {
protected:
    EmojiText() : fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()) {}
    float width(std::string_view text) { return text_with_emoji_width(fonts_, text, font_); }
    std::string cut(std::string_view text, float max) { return truncate_to_width(fonts_, text, font_, max); }

    ondrel::text::fonts::Fonts fonts_;
    FontId font_ = default_font(14.0f);
};

TEST_F(EmojiText, SpecialCharactersAndEmojiBoxes) {
    EXPECT_FLOAT_EQ(width("👍"), 1.15f * 14.0f + 2.0f);
    EXPECT_FLOAT_EQ(width("🇧🇷"), 1.15f * 14.0f + 2.0f);
    EXPECT_FLOAT_EQ(width("a\u30FBb"), width("a \u00B7 b"));
    EXPECT_FLOAT_EQ(width("a\uFF65b"), width("a \u00B7 b"));
    EXPECT_FLOAT_EQ(width("a\uFE0Eb\u200D"), width("ab"));
    EXPECT_EQ(emoji_image_uri("1\uFE0F\u20E3"), "emoji:31-fe0f-20e3");
    // With a resolver installed (the Twemoji addresses at start-up) every sequence goes through it.
    set_emoji_image_resolver([](std::string_view sequence) { return "resolved:" + std::string(sequence); });
    EXPECT_EQ(emoji_image_uri("👍"), "resolved:👍");
    set_emoji_image_resolver(nullptr);
}

TEST_F(EmojiText, TruncationNeverSplitsASequence) {
    const std::string sequences[] = {"🇧🇷", "1\uFE0F\u20E3", "👩\u200D👩\u200D👧", "👍🏽"};
    for (const auto& seq : sequences) {
        const std::string text = "ab" + seq + "cd" + seq;
        const float total = width(text);
        for (float max = 0.0f; max <= total + 1.0f; max += 0.5f) {
            const std::string out = cut(text, max);
            if (out == text) continue;
            ASSERT_TRUE(out.ends_with("\u2026")) << out;
            const std::string kept = out.substr(0, out.size() - 3);
            ASSERT_TRUE(text.starts_with(kept));
            // The kept part ends at a piece boundary: it is one of the whole prefixes.
            const std::string allowed[] = {"", "a", "ab", "ab" + seq, "ab" + seq + "c", "ab" + seq + "cd"};
            EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), kept), std::end(allowed))
                << "cut inside a sequence at width " << max;
            EXPECT_LE(width(kept) + width("\u2026"), std::max(max, width("\u2026")) + 0.01f);
        }
    }
}

TEST_F(EmojiText, TruncationEdges) {
    const std::string text = "Hello world";
    const float total = width(text);
    EXPECT_EQ(cut(text, total - 0.5f), text) << "half a point of slack";
    EXPECT_NE(cut(text, total - 0.6f), text);
    EXPECT_EQ(cut("👍 later", width("\u2026") + 3.0f), "\u2026") << "the first emoji does not fit";
    EXPECT_EQ(cut("", 0.0f), "");
    EXPECT_EQ(cut("abc", 0.0f), "\u2026");
}

}  // namespace
}  // namespace kestrava::ui
