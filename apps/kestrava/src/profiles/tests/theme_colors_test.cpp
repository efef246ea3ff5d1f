/*
 * Checks the profile colour functions against worked values and against measures computed here on
 * their own. Exact bytes are expected where the arithmetic is simple; results that pass through
 * Lab or Oklab are mostly held to a range or a small tolerance, because float conversion and byte
 * rounding shift them slightly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "profiles/theme_colors.hpp"

namespace {

using kestrava::style::Colour;
namespace profile = kestrava::ui::profile;

TEST(ProfileThemeColors, BothColoursMoveTowardsWhiteOrBlackByThePrimarysLightness) {
    // The primary picks the direction for both colours. 0x7F7F7F has luminance 0.498 and goes
    // towards black, 0.4 * 127 = 50.8, so 51; 0x808080 has 0.502 and goes towards white, 153 +
    // 51.2, so 204. In the last row blue is darkened because red is dark.
    const struct {
        std::uint32_t primary, accent;
        Colour card_primary, card_accent;
    } cases[] = {
        {0xFFFFFF, 0x000000, Colour::from_rgb(255, 255, 255), Colour::from_rgb(153, 153, 153)},
        {0x000000, 0xFFFFFF, Colour::from_rgb(0, 0, 0), Colour::from_rgb(102, 102, 102)},
        {0x7F7F7F, 0x7F7F7F, Colour::from_rgb(51, 51, 51), Colour::from_rgb(51, 51, 51)},        // just dark
        {0x808080, 0x808080, Colour::from_rgb(204, 204, 204), Colour::from_rgb(204, 204, 204)},  // just light
        {0xFF0000, 0x0000FF, Colour::from_rgb(102, 0, 0), Colour::from_rgb(0, 0, 102)},
    };
    for (const auto& c : cases) {
        const auto mixed = profile::mix_theme_colors(c.primary, c.accent);
        EXPECT_EQ(mixed.card_primary, c.card_primary) << std::hex << c.primary;
        EXPECT_EQ(mixed.card_accent, c.card_accent) << std::hex << c.primary;
        EXPECT_EQ(mixed.primary, profile::opaque(c.primary));
    }
}

// #C4511F unthemed; the themed primary fitted for white text; 81 % while hovered.
TEST(ProfileThemeColors, PillFillIsTheBrandOrTheFittedPrimaryDarkenedOnHover) {
    EXPECT_EQ(profile::pill_fill(std::nullopt, false), Colour::from_rgb(196, 81, 31));
    // 81 % of 196, 81 and 31 is 158.76, 65.61 and 25.11, rounded to 159, 66 and 25.
    EXPECT_EQ(profile::pill_fill(std::nullopt, true), Colour::from_rgb(159, 66, 25));
    const Colour themed = profile::pill_fill(0xFFFFFF, false);
    EXPECT_EQ(themed, profile::contrast_on_white(0xFFFFFF)) << "white is darkened until white text reads on it";
    const Colour hovered = profile::pill_fill(0xFFFFFF, true);
    EXPECT_EQ(hovered.r, profile::round_byte(themed.r * 0.81f));
    EXPECT_EQ(hovered.a, 255);
}

TEST(ProfileThemeColors, AGreysHueShadeIsRed) {
    // A grey has no hue and is given hue 0, which is red. At full saturation a lightness of 0.051
    // puts the top channel at 0.102 * 255 = 26.
    EXPECT_EQ(profile::hue_shade(0x808080, true), Colour::from_rgb(26, 0, 0));
    EXPECT_EQ(profile::hue_shade(0x808080, false), Colour::from_rgb(255, 204, 204));
    EXPECT_EQ(profile::hue_shade(0x00FF00, false), Colour::from_rgb(204, 255, 204));
}

// WCAG contrast of white text on c, in double precision and apart from the tested code, so an
// error there can't cancel out in the check.
double white_text_ratio(Colour c) {
    const auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 1.05 / (0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b) + 0.05);
}

TEST(ProfileThemeColors, ContrastOnWhiteOfBlackLightensIntoTheBand) {
    // Black starts at a ratio of 21. Two steps of 18 in Lab lightness bring it to about 14 and
    // then about 7.5, inside the band.
    const Colour shade = profile::contrast_on_white(0x000000);
    const double ratio = white_text_ratio(shade);
    EXPECT_GE(ratio, 7.0);
    EXPECT_LE(ratio, 10.0);
    EXPECT_EQ(shade.r, shade.b) << "still grey";
    // Already in the band: unchanged.
    const Colour kept = profile::contrast_on_white(0x4A4A4A);
    ASSERT_GE(white_text_ratio(Colour::from_rgb(0x4A, 0x4A, 0x4A)), 7.0);
    EXPECT_EQ(kept, Colour::from_rgb(0x4A, 0x4A, 0x4A));
}

TEST(ProfileThemeColors, OklabTintAtZeroIsTheInputAndAtOneMixesSixtyPercent) {
    for (const Colour c : {Colour::from_rgb(12, 200, 99), Colour::from_rgb(255, 255, 255), Colour::from_rgb(0, 0, 0)}) {
        const Colour same = profile::oklab_tint(c, true, 0.0f);
        // Strength 0 still goes to Oklab and back, so a little rounding drift is allowed over the
        // three channels together.
        EXPECT_LE(std::abs(same.r - c.r) + std::abs(same.g - c.g) + std::abs(same.b - c.b), 3) << int(c.g);
    }
    const Colour black_half = profile::oklab_tint(Colour::from_rgb(255, 255, 255), true, 1.0f);
    // At full strength 40 % of the input is left, so white should land near 0.4 * 255 = 102.
    EXPECT_LT(black_half.r, 200) << "towards black";
    EXPECT_EQ(profile::oklab_tint(Colour::from_rgb(0, 0, 0), true, 1.0f), Colour::from_rgb(0, 0, 0));
}

// HSL lightness, the same measure mid_tone clamps.
float lightness(Colour c) {
    const int max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    return static_cast<float>(max + min) / 2.0f / 255.0f;
}

TEST(ProfileThemeColors, MidToneOfAColourWithItselfOnlyMovesTheLightness) {
    const Colour dark = profile::mid_tone(0x3366CC, 0x3366CC, true);
    const Colour light = profile::mid_tone(0x3366CC, 0x3366CC, false);
    // 0x3366CC has lightness 0.5, so the dark form is cut to the top of its band, 0.1, and the
    // light form is raised to the bottom of its band, 0.8.
    EXPECT_NEAR(lightness(dark), 0.1f, 0.01f);
    EXPECT_NEAR(lightness(light), 0.8f, 0.01f);
    for (const Colour c : {dark, light}) EXPECT_TRUE(c.b > c.g && c.g > c.r) << "the same blue hue";
}

TEST(ProfileThemeColors, TheCardPaletteFollowsThePrimarysLightness) {
    const auto& dark_theme = kestrava::style::builtin_themes()[0];
    EXPECT_EQ(profile::card_palette(dark_theme, std::nullopt), dark_theme);
    const auto on_dark = profile::card_palette(dark_theme, std::pair{0x101010u, 0x202020u});
    // Theme colours are premultiplied, so white at alpha 245 has 245 in every channel, while black
    // at that alpha keeps zeros.
    EXPECT_EQ(on_dark.text_normal, (Colour{245, 245, 245, 245}));
    EXPECT_FALSE(on_dark.light);
    const auto on_light = profile::card_palette(dark_theme, std::pair{0xF0F0F0u, 0xFFFFFFu});
    EXPECT_EQ(on_light.text_normal, (Colour{0, 0, 0, 245}));
    EXPECT_EQ(on_light.header_secondary, (Colour{0, 0, 0, 224}));
    EXPECT_TRUE(on_light.light);
    EXPECT_EQ(on_light.bg_primary, dark_theme.bg_primary) << "other tokens stay";
}

}  // namespace
