/*
 * Two things are tested: how many code points an emoji sequence takes, and how such sequences pass
 * through layout and tessellation. Layout reserves a square for a sequence on its first code point
 * and leaves that glyph without an atlas image. emoji_images later asks the installed source for a
 * texture to put there, and tessellate_text adds it as a mesh of its own. The source is shared by
 * the whole process, so the test that installs one affects whatever runs after it.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "text_render/tests/test_fonts.hpp"
#include "text_render/text/emoji.hpp"
#include "text_render/text/text_shape.hpp"
#include "text_render/text/unicode.hpp"

namespace {

using namespace ondrel::text;
using namespace ondrel::text::text_layout_types;
using ondrel::Color32;
using ondrel::TextureId;
using ondrel::emoji::emoji_len;

// The length counts code points, not bytes, and starts at index. An empty optional means that no
// emoji sequence starts there.
std::optional<std::size_t> len_of(std::u32string_view text, std::size_t index = 0) {
    return emoji_len(std::span<const char32_t>(text.data(), text.size()), index);
}

// Several characters count only with what follows them: a heart needs U+FE0F, and a digit-like key
// such as # needs U+20E3 at the end, so # with U+FE0F alone is nothing. A joiner takes in whatever
// character comes after it, even a plain a, which gives 3.
TEST(EmojiLen, RecognisesSequences) {
    const std::optional<std::size_t> none;
    const std::pair<std::u32string, std::optional<std::size_t>> cases[] = {
        {U"#", none},
        {U"#\u20E3", 2},
        {U"#\uFE0F\u20E3", 3},
        {U"#\uFE0F", none},
        {U"\U0001F1EB\U0001F1F7", 2},
        {U"\U0001F1EBa", none},
        {U"\U0001F1EB", none},
        {U"\u2764", none},
        {U"\u2764\uFE0F", 2},
        {U"\u00A9", none},
        {U"\u00A9\uFE0F", 2},
        {U"\U0001F44D\U0001F3FD", 2},
        {U"\U0001F468\u200D\U0001F469\u200D\U0001F467", 5},
        {U"\U0001F468\u200D", 1},  // a trailing joiner is excluded
        {U"\U0001F468\u200Da", 3},
        {U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", 7},
        {U"\u25FF", none},
        {U"\u2600\uFE0F", 2},
        {U"x", none},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(len_of(text), want) << static_cast<unsigned>(text[0]);
    // An index at or past the end of the text gives no length instead of reading beyond it.
    EXPECT_EQ(len_of(U"ab", 2), none);
    EXPECT_EQ(len_of(U"ab", 7), none);
}

// The emoji source is process-wide and installed once: this one test owns it.
TEST(EmojiSource, PlaceholdersAreDrawnAsImagesFromTheFirstSource) {
    static std::atomic<int> asked{0};
    // This source knows the single grin and has no image for anything else, so the family sequence
    // below takes the path where a placeholder stays without a picture.
    ondrel::emoji::set_source([](const std::string& text) -> std::optional<TextureId> {
        ++asked;
        if (text == "\U0001F600") return TextureId::user(7);
        return std::nullopt;
    });
    // A second source is refused without an error. Texture 99 would show up in the checks below if
    // it had replaced the first.
    ondrel::emoji::set_source([](const std::string&) -> std::optional<TextureId> { return TextureId::user(99); });
    ASSERT_TRUE(ondrel::emoji::has_source());

    auto fonts = text_test::make_fonts();
    LayoutJob job;
    job.append("a\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F600", 0.0f,
               TextFormat::simple({6.0f, fonts::FontFamily::proportional()}, Color32::white()));
    job.append("\U0001F600", 0.0f, TextFormat::simple({5.9f, fonts::FontFamily::proportional()}, Color32::white()));
    auto galley = std::make_shared<const Galley>(
        text_layout::layout(*fonts, std::make_shared<const LayoutJob>(std::move(job))));
    const auto& g = galley->rows.at(0).glyphs;
    // One glyph per code point: the letter, five for the family, the grin, and the grin again in
    // the smaller section.
    ASSERT_EQ(g.size(), 8u);
    EXPECT_FLOAT_EQ(g[1].advance_width, 6.0f * 1.15f + 2.0f);  // the family's first code point
    // The rest of the sequence stays in the row with zero width, so that cursor positions still
    // match code points while the family takes up one square, 6 × 1.15 + 2 = 8.9 points wide.
    for (std::size_t i = 2; i <= 5; ++i) EXPECT_FLOAT_EQ(g[i].advance_width, 0.0f) << i;
    EXPECT_FLOAT_EQ(g[6].advance_width, 8.9f);
    EXPECT_TRUE(g[6].uv_rect.is_nothing());
    EXPECT_NE(g[7].advance_width, 8.9f);  // 5.9 points: an ordinary glyph

    const TextShape shape{{100.0f, 50.0f}, galley, std::nullopt, 1.0f, Color32::white()};
    const ondrel::Rect screen{{0, 0}, {1000, 1000}};
    const auto images = emoji_images(shape, screen);
    ASSERT_EQ(images.size(), 1u);  // the family has no image; the grin has
    EXPECT_EQ(images[0].texture, TextureId::user(7));
    EXPECT_FLOAT_EQ(images[0].rect.width(), 6.0f * 1.15f);
    EXPECT_EQ(images[0].color, (Color32{255, 255, 255, 255}));
    // The text is placed at (100, 50), outside this clip of 10 by 10.
    EXPECT_TRUE(emoji_images(shape, {{0, 0}, {10, 10}}).empty());  // clipped away

    std::vector<ondrel::ClippedPrimitive> primitives;
    tessellate_text(shape, screen, {1024, 64}, primitives);
    // The text's mesh and then the image, which needs its own primitive because it uses another
    // texture than the atlas.
    ASSERT_EQ(primitives.size(), 2u);
    EXPECT_EQ(std::get<ondrel::mesh::Mesh>(primitives[1].primitive).texture_id, TextureId::user(7));
}

// Layout tells a galley with no glyph past U+203B (no emoji to look for) from
// one that has one; a galley built by other hands is looked through.
TEST(EmojiSource, LayoutMarksGalleysThatMayHoldEmoji) {
    auto fonts = text_test::make_fonts();
    const struct {
        const char* text;
        bool may_hold;
    } cases[] = {{"Account settings", false}, {"a \u00A9 b", false}, {"\U0001F600", true}, {"two\nrows \u2764", true}};
    for (const auto& c : cases) {
        LayoutJob job;
        job.append(c.text, 0.0f, TextFormat::simple({14.0f, fonts::FontFamily::proportional()}, Color32::white()));
        const Galley galley = text_layout::layout(*fonts, std::make_shared<const LayoutJob>(std::move(job)));
        EXPECT_EQ(galley.may_hold_emoji, c.may_hold) << c.text;
    }
    // The default has to be true, since a false mark would make a hand-built galley's emoji go
    // unnoticed.
    EXPECT_TRUE(Galley{}.may_hold_emoji);
}

}  // namespace
