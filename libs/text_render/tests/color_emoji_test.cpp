#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "support/mapped_files.hpp"
#include "text_render/text/color_emoji.hpp"
#include "text_render/text/shaping_module.hpp"

namespace {

using ondrel::emoji::ColorEmojiFace;
using ondrel::emoji::fit_into_square;

// scripts/setup installs fonts-noto-color-emoji.
constexpr const char* kNotoColorEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

std::array<std::uint8_t, 4> at(const ondrel::image::ColorImage& image, std::size_t x, std::size_t y) {
    return image.pixel(x, y);
}

TEST(FitIntoSquare, KeepsTheAspectCentresAndAveragesWhatItCovers) {
    // A 4 × 2 strip: a red half and a half-transparent blue one, centred in a 4 square.
    std::vector<std::uint8_t> strip;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::array<std::uint8_t, 4> red{200, 0, 0, 255}, blue{0, 0, 100, 128};
            const auto& p = x < 2 ? red : blue;
            strip.insert(strip.end(), p.begin(), p.end());
        }
    const auto four = fit_into_square(strip, 4, 2, 4);
    EXPECT_EQ(at(four, 0, 0)[3], 0);
    EXPECT_EQ(at(four, 1, 1), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
    EXPECT_EQ(at(four, 3, 2), (std::array<std::uint8_t, 4>{0, 0, 100, 128}));
    EXPECT_EQ(at(four, 0, 3)[3], 0) << "below the strip stays clear";
    // Halved: each pixel the mean of the four it covers.
    std::vector<std::uint8_t> square;
    for (int i = 0; i < 16; ++i) {
        const std::array<std::uint8_t, 4> p = i % 4 < 2 ? std::array<std::uint8_t, 4>{200, 0, 0, 255}
                                                        : std::array<std::uint8_t, 4>{0, 0, 100, 128};
        square.insert(square.end(), p.begin(), p.end());
    }
    const auto halved = fit_into_square(square, 4, 4, 2);
    EXPECT_EQ(at(halved, 0, 1), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
    EXPECT_EQ(at(halved, 1, 0), (std::array<std::uint8_t, 4>{0, 0, 100, 128}));
    // Three pixels into one, a third of it covered: the mean, faded as coverage fades.
    const std::vector<std::uint8_t> three{90, 0, 0, 90, 0, 90, 0, 90, 0, 0, 90, 90};
    EXPECT_EQ(at(fit_into_square(three, 3, 1, 1), 0, 0), (std::array<std::uint8_t, 4>{10, 10, 10, 30}));
    EXPECT_EQ(fit_into_square({}, 0, 0, 8).rgba, std::vector<std::uint8_t>(8 * 8 * 4, 0));
}

TEST(ColorEmojiFace, DrawsEmojiSequencesFromTheInstalledColourFont) {
    const auto face = ColorEmojiFace::open_file(kNotoColorEmoji);
    ASSERT_TRUE(face) << "fonts-noto-color-emoji is not installed";
    const auto crab = face->draw("\U0001F980", 48);
    ASSERT_TRUE(crab);
    ASSERT_EQ(crab->width(), 48u);
    ASSERT_EQ(crab->height(), 48u);
    // The crab is red: its middle has more red than green or blue, and it is opaque there.
    std::uint64_t red = 0, green = 0, opaque = 0;
    for (std::size_t y = 12; y < 36; ++y)
        for (std::size_t x = 12; x < 36; ++x) {
            const auto p = crab->pixel(x, y);
            red += p[0], green += p[1], opaque += p[3] > 200;
        }
    EXPECT_GT(red, 2 * green);
    EXPECT_GT(opaque, 24u * 24 / 3);
    // A joined sequence is one glyph, drawn as wide as a single emoji.
    const auto family = face->draw("\U0001F469\u200D\U0001F469\u200D\U0001F467", 48);
    ASSERT_TRUE(family);
    EXPECT_GT(family->pixel(4, 24)[3] + family->pixel(43, 24)[3], 0) << "the ligature fills the square";
    // A flag from its two regional indicators, a keycap, and a heart with its presentation selector.
    for (const std::string sequence : {"\U0001F1E7\U0001F1F7", "1\uFE0F\u20E3", "\u2764\uFE0F"})
        EXPECT_TRUE(face->draw(sequence, 32)) << sequence;
    // Nothing the font lacks: a private-use character, plain letters, empty text.
    EXPECT_FALSE(face->draw("\uE000", 32));
    EXPECT_FALSE(face->draw("ab", 32));
    EXPECT_FALSE(face->draw("", 32));
}

// In a fresh process (this binary started again for the one case): a lone
// emoji is drawn without the shaping module, the first joined sequence loads it.
[[noreturn]] void draw_a_lone_emoji_then_a_sequence() {
    const auto shaper_mapped = [] { return test_support::maps_file(ondrel::text::shaping_module::kFileName); };
    if (shaper_mapped()) std::exit(2);
    const auto face = ColorEmojiFace::open_file(kNotoColorEmoji);
    if (!face) std::exit(3);
    if (!face->draw("\U0001F980", 32) || face->draw("\uE000", 32) || shaper_mapped()) std::exit(4);
    if (!face->draw("\U0001F469\u200D\U0001F467", 32) || !shaper_mapped()) std::exit(5);
    std::exit(0);
}

TEST(ColorEmojiFace, ALoneEmojiNeedsNoShapingModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(draw_a_lone_emoji_then_a_sequence(), ::testing::ExitedWithCode(0), "");
}

TEST(ColorEmojiFace, AFaceWithoutColourGlyphsIsRefused) {
    EXPECT_FALSE(ColorEmojiFace::open_file("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"));
    EXPECT_FALSE(ColorEmojiFace::open_file("/nonexistent/font.ttf"));
    EXPECT_FALSE(ColorEmojiFace::open({1, 2, 3}));
}

}  // namespace
