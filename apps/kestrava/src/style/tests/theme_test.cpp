/*
 * Pins down theme colours by exact value, from the built-in themes through overrides, tints,
 * presets and saturation to the choice between a local and an account theme. Most tests derive a
 * Theme and compare it whole or by token with the one it came from, so an unintended change to
 * another token shows up too. Translucent colours are premultiplied throughout; the visuals test
 * covers the conversion to ImGui's straight alpha, and there the current theme belongs to the
 * ImGui context. The last tests cover the colour helpers the themes build on: hex parsing,
 * translucent grey and gradient sampling.
 */
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "style/chosen_theme.hpp"
#include "style/client_theme_presets.hpp"
#include "style/theme.hpp"

namespace {

using kestrava::style::Colour;
using kestrava::style::Theme;

Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Colour::from_rgb(r, g, b); }
// Components are stored as given, so expected translucent values must be written already
// multiplied by their alpha.
Colour rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return {r, g, b, a}; }

// The expected values are written to four decimals, hence the tolerance; the index is printed to
// show which component failed.
void expect_near(const std::array<float, 3>& got, const std::array<float, 3>& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
}

TEST(Theme, NamesChooseBuiltInThemesCaseSensitively) {
    EXPECT_EQ(Theme::from_name("ash").bg_primary, rgb(0x32, 0x33, 0x39));
    EXPECT_EQ(Theme::from_name("onyx").bg_floating, rgb(0x12, 0x12, 0x14));
    EXPECT_TRUE(Theme::from_name("light").light);
    // Names that match no built-in theme, including one in the wrong case and the empty one, fall
    // back to dark.
    for (const char* other : {"Light", "", "dark", "midnight"}) {
        EXPECT_EQ(Theme::from_name(other), Theme::from_name("dark")) << other;
    }
}

TEST(Theme, TranslucentTokensFollowThePerThemeAlphas) {
    const Theme dark = Theme::from_name("dark"), onyx = Theme::from_name("onyx"), light = Theme::from_name("light");
    EXPECT_EQ(dark.border, rgba(19, 18, 17, 31));
    // The same grey as the border at a higher alpha: 0x9e is 158, and (158 × 41 + 127) div 255 is
    // 25.
    EXPECT_EQ(dark.bg_selected, rgba(25, 24, 23, 41));
    EXPECT_EQ(dark.bg_selected_row.a, 51);
    EXPECT_EQ(onyx.bg_selected_row.a, 61);
    EXPECT_EQ(dark.interactive_muted.a, 89);
    EXPECT_EQ(light.interactive_muted.a, 99);
    EXPECT_EQ(light.bg_faint.a, 51);
    EXPECT_EQ(light.palette[11], rgb(0x73, 0x16, 0x23));
}

TEST(Theme, OverridesMakeBackgroundsOpaqueAndPremultiplyTheRest) {
    const Theme theme = Theme::with_overrides(
        "dark", {{"bg_primary", rgba(10, 20, 30, 0)}, {"bg_hover", rgba(255, 255, 255, 128)}, {"border", rgb(1, 2, 3)}});
    // A background override loses its transparency: alpha 0 becomes 255 and the channels stay as
    // given, not multiplied down to black.
    EXPECT_EQ(theme.bg_primary, rgb(10, 20, 30));
    // Other tokens keep their alpha and are premultiplied, so 255 at alpha 128 is stored as 128.
    EXPECT_EQ(theme.bg_hover, rgba(128, 128, 128, 128));
    EXPECT_EQ(theme.border, Theme::from_name("dark").border);  // not replaceable by name
    // An unknown token name is ignored and the rest of the theme stays intact.
    EXPECT_EQ(Theme::with_overrides("ash", {{"nonsense", rgb(1, 2, 3)}}), Theme::from_name("ash"));
}

TEST(Theme, OtherNamesOfTokensMapOntoTheirRoles) {
    const Theme dark = Theme::from_name("dark");
    EXPECT_EQ(dark.token("bg_popup"), dark.bg_floating);
    EXPECT_EQ(dark.token("channels_default"), dark.interactive_normal);
    EXPECT_EQ(dark.token("outline"), rgba(19, 18, 17, 31));
    EXPECT_EQ(dark.token("bg_card"), rgb(38, 35, 31));
    EXPECT_EQ(Theme::from_name("onyx").token("bg_card"), rgb(10, 10, 12));
    EXPECT_EQ(dark.token("overlay"), dark.gradient_overlay);
    EXPECT_EQ(dark.token("gradient_overlay"), rgb(0, 0, 0));
    EXPECT_EQ(dark.token("text_link"), dark.text_link);
    // An unknown name gives no value here, unlike an unknown theme name, which gives dark.
    EXPECT_EQ(dark.token("no_such_token"), std::nullopt);
}

TEST(ThemeDerivations, TintedDarkAndLight) {
    const Colour colours[]{rgb(255, 0, 0), rgb(0, 0, 255)};
    const Theme dark = Theme::from_name("dark").tinted(colours, 45, 85);
    EXPECT_EQ(dark.tint_color, rgb(247, 247, 255));
    EXPECT_EQ(dark.bg_primary, rgb(15, 14, 23));
    EXPECT_NEAR(dark.tint_amount, 30.0f / 130.0f, 1e-6);
    EXPECT_TRUE(dark.tinted_flag);
    // These are the 0.7, 0.8 and 0.65 that the preset test below expects, all scaled by 0.762.
    expect_near(dark.gradient_overlay_alpha, {0.5334f, 0.6096f, 0.4953f});
    ASSERT_TRUE(dark.gradient);
    EXPECT_EQ(dark.gradient->stops, (std::vector<kestrava::style::GradientStop>{{colours[0], 0}, {colours[1], 1}}));
    EXPECT_EQ(dark.gradient->angle, 45);

    const Theme light = Theme::from_name("light").tinted(colours, 45, 85);
    EXPECT_EQ(light.tint_color, rgb(4, 0, 0));
    EXPECT_EQ(light.gradient_overlay, Colour::white());
    expect_near(light.gradient_overlay_alpha, {0.4566f, 0.6477f, 0.837f});
    // The background tint (255, 204, 204) moves bg_primary #fbfaf9 with weight 13/113.
    EXPECT_EQ(light.bg_primary, rgb(251, 245, 244));

    // Without colours nothing is derived: angle and intensity are dropped and the theme compares
    // equal to its source.
    EXPECT_EQ(Theme::from_name("dark").tinted({}, 10, 50), Theme::from_name("dark"));
}

TEST(ThemeDerivations, EvenGradientStops) {
    using kestrava::style::Gradient;
    using kestrava::style::GradientStop;
    const Colour three[]{rgb(1, 0, 0), rgb(0, 2, 0), rgb(0, 0, 3)};
    // Stops are spread over 0 to 1 in equal steps, so three colours land at 0, 1/2 and 1.
    EXPECT_EQ(Gradient::even(three, 30).stops,
              (std::vector<GradientStop>{{three[0], 0.0f}, {three[1], 0.5f}, {three[2], 1.0f}}));
    EXPECT_EQ(Gradient::even(std::span(three, 1), 0).stops,
              (std::vector<GradientStop>{{three[0], 0.0f}, {three[0], 1.0f}}))
        << "one colour at both ends";
    EXPECT_TRUE(Gradient::even({}, 0).stops.empty());
    EXPECT_EQ(Gradient::even(three, 30).angle, 30.0f);
}

TEST(ThemeDerivations, CustomColoursFromPresets) {
    // Preset stops give their place in percent and their colour as 0xRRGGBB, where Gradient uses 0
    // to 1.
    const kestrava::style::PresetStop stops[]{{0xff0000, 0}, {0x0000ff, 100}};
    const kestrava::style::ClientThemePreset red_blue{"test", 99, 90, false, stops};
    const Theme dark = Theme::from_name("dark").from_custom_colors(red_blue);
    EXPECT_EQ(dark.tint_color, rgb(255, 230, 230));
    EXPECT_EQ(dark.bg_primary, rgb(17, 15, 23));
    EXPECT_NEAR(dark.tint_amount, 38.0f / 138.0f, 1e-6);
    expect_near(dark.gradient_overlay_alpha, {0.7f, 0.8f, 0.65f});

    const kestrava::style::PresetStop greys[]{{0x202020, 0}, {0xc0c0c0, 100}};
    const kestrava::style::ClientThemePreset grey{"grey", 98, 0, false, greys};
    // Grey has no hue, so hue 0 stands in and the tint turns reddish. At full saturation,
    // lightness 0.95 gives red 1.0 and the others 0.9, that is 255 and 230; lightness 0.15 gives
    // 0.3 and 0, that is 77 and 0.
    EXPECT_EQ(Theme::from_name("dark").from_custom_colors(grey).tint_color, rgb(255, 230, 230));  // hue 0, L 0.95
    EXPECT_EQ(Theme::from_name("light").from_custom_colors(grey).tint_color, rgb(77, 0, 0));      // hue 0, L 0.15
}

TEST(ThemeDerivations, SaturationGreysTheTokensOnly) {
    const Theme dark = Theme::from_name("dark");
    const Theme half = dark.with_saturation(0.5f);
    EXPECT_EQ(half.bg_primary, rgb(24, 23, 22));
    // The palette and danger_text stay outside the desaturation, so they must match the source
    // exactly.
    EXPECT_EQ(half.palette, dark.palette);
    EXPECT_EQ(half.danger_text, dark.danger_text);
    EXPECT_EQ(dark.with_saturation(1.0f), dark);
    const Theme grey = dark.with_saturation(0.0f);
    EXPECT_EQ(grey.accent.r, grey.accent.g);
    EXPECT_EQ(grey.accent.g, grey.accent.b);
    // Only the colour is greyed; translucency is kept.
    EXPECT_EQ(grey.bg_hover.a, dark.bg_hover.a);
}

// Without a colour theme of its own the window follows the account's: its
// preset, else its gradient colours, which "none" and a local preset override.
TEST(ThemeDerivations, TheAccountsOwnThemeHoldsWithoutALocalOne) {
    using kestrava::style::AccountTheme;
    using kestrava::style::chosen_theme;
    const Theme dark = Theme::from_name("dark");
    const std::vector<Colour> colours{rgb(255, 0, 0), rgb(0, 0, 255)};
    const AccountTheme own{.preset = std::nullopt, .colours = colours, .angle = 45, .intensity = std::nullopt};
    EXPECT_EQ(chosen_theme("dark", std::nullopt, {}, &own), dark.tinted(colours, 45, 85)) << "intensity 85 when unset";
    AccountTheme set = own;
    set.intensity = 20;
    EXPECT_EQ(chosen_theme("dark", std::nullopt, {}, &set), dark.tinted(colours, 45, 20));
    // "none" is a choice in its own right and shuts out the account's colours, whereas an absent
    // choice lets them through.
    EXPECT_EQ(chosen_theme("dark", std::string("none"), {}, &own), dark) << "no gradient chosen here";
    const auto hanami = *kestrava::style::client_theme_preset(3);
    // Preset 3 is a light one, so the result starts from the light theme although "dark" was asked
    // for.
    EXPECT_EQ(chosen_theme("dark", std::string("preset:3"), {}, &own), Theme::from_name("light").from_custom_colors(hanami));
    AccountTheme preset = own;
    // The account's colours are still set here; its preset wins over them.
    preset.preset = 3;
    EXPECT_EQ(chosen_theme("dark", std::nullopt, {}, &preset), Theme::from_name("light").from_custom_colors(hanami));
    // Ids run from 0 to 23, so 24 is the first one without an entry.
    preset.preset = 24;
    EXPECT_EQ(chosen_theme("dark", std::nullopt, {}, &preset), dark.tinted(colours, 45, 85))
        << "an unknown preset leaves the colours";
    const AccountTheme plain{};
    // An account theme with nothing set and no account theme at all both leave the named theme as
    // it is.
    EXPECT_EQ(chosen_theme("dark", std::nullopt, {}, &plain), dark);
    EXPECT_EQ(chosen_theme("dark", std::nullopt, {}, nullptr), dark);
}

TEST(ClientThemePresets, TheTableOf24) {
    for (std::uint32_t id = 0; id < 24; ++id) {
        const auto preset = kestrava::style::client_theme_preset(id);
        ASSERT_TRUE(preset) << id;
        EXPECT_EQ(preset->id, id);
        EXPECT_GE(preset->stops.size(), 2u);
        // Ids 0 to 7 and 16 are light; the flag decides which built-in theme a preset is laid
        // over.
        EXPECT_EQ(preset->light, id <= 7 || id == 16) << id;
    }
    EXPECT_FALSE(kestrava::style::client_theme_preset(24));
    EXPECT_FALSE(kestrava::style::client_theme_preset(1000));
    const auto memory_lane = kestrava::style::client_theme_preset(16);
    EXPECT_EQ(memory_lane->name, "Memory Lane");
    EXPECT_EQ(kestrava::style::client_theme_preset(23)->stops[1].rgb, 0xAF01F3u);
    EXPECT_FLOAT_EQ(kestrava::style::client_theme_preset(0)->stops[2].percent, 93.07f);
}

TEST(ThemeVisuals, AppliedThemeReachesImGuiAndCurrentTheme) {
    ImGuiContext* context = ImGui::CreateContext();
    const Theme light = Theme::from_name("light");
    light.apply_to_visuals(*context);
    const ImVec4 text = ImGui::GetStyle().Colors[ImGuiCol_Text];
    EXPECT_NEAR(text.x, 0x2b / 255.0f, 1e-6);
    EXPECT_NEAR(ImGui::GetStyle().Colors[ImGuiCol_Border].w, 31 / 255.0f, 1e-6);
    // The wide tolerance is needed: 158 premultiplied at alpha 31 is stored as 19, and dividing
    // back gives about 156, an error near 0.007.
    EXPECT_NEAR(ImGui::GetStyle().Colors[ImGuiCol_Border].x, 0x9e / 255.0f, 0.01);  // straight alpha for ImGui
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, 8.0f);
    EXPECT_EQ(kestrava::style::current_theme(), light);
    ImGui::DestroyContext(context);
    // The theme went with its context: a new one starts dark.
    ImGuiContext* next = ImGui::CreateContext();
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark"));
    ImGui::DestroyContext(next);
}

TEST(ThemeColours, ParseHexColor) {
    using kestrava::style::Colour;
    using kestrava::style::parse_hex_color;
    // Leading # signs and then one plus sign are dropped, and the rest is read as a 32-bit hex
    // number whose low 24 bits are the colour. So "ff8800aa" loses its first byte, "FfA" is
    // 0x000FFA and not a three-digit shorthand, ten digits pass when the value is small, and
    // "123456789" overflows and is refused.
    const std::pair<const char*, std::optional<Colour>> cases[] = {
        {"##ff8800", Colour::from_rgb(0xff, 0x88, 0x00)}, {"ff8800aa", Colour::from_rgb(0x88, 0x00, 0xaa)},
        {"#+FfA", Colour::from_rgb(0, 0x0f, 0xfa)},      {"0000000001", Colour::from_rgb(0, 0, 1)},
        {"", std::nullopt},  {"#", std::nullopt},  {"xyz", std::nullopt}, {"+", std::nullopt},
        {"-", std::nullopt}, {"-1", std::nullopt}, {"+-1", std::nullopt}, {"123456789", std::nullopt},
        {"ff 88", std::nullopt},
    };
    for (const auto& [text, colour] : cases) EXPECT_EQ(parse_hex_color(text), colour) << text;
}

TEST(ThemeColours, GrayAlphaClampsAndPremultiplies) {
    using kestrava::style::gray_alpha;
    // Input outside 0 to 1 is clamped: 2 acts as 1, and -1 as 0, which gives the fully transparent
    // colour.
    EXPECT_EQ(gray_alpha(2.0f), gray_alpha(1.0f));
    EXPECT_EQ(gray_alpha(1.0f), kestrava::style::Colour::from_rgb(0x9e, 0x96, 0x8f));
    EXPECT_EQ(gray_alpha(-1.0f), kestrava::style::Colour{});
    EXPECT_EQ(gray_alpha(31 / 255.0f), (kestrava::style::Colour{19, 18, 17, 31}));  // (c × 31 + 127) div 255
}

TEST(ThemeColours, GradientColourAtAPoint) {
    using kestrava::style::Colour;
    using kestrava::style::Gradient;
    const Colour black = Colour::from_rgb(0, 0, 0), white = Colour::from_rgb(255, 255, 255);
    const Gradient across{{{black, 0.0f}, {white, 1.0f}}, 90.0f};
    const ondrel::Rect box{{0, 0}, {100, 40}};
    // At 90 degrees the gradient runs left to right; halfway is 127.5, rounded up to 128.
    EXPECT_EQ(across.color_at(box, {50, 20}), Colour::from_rgb(128, 128, 128));
    EXPECT_EQ(across.color_at(box, {0, 20}), black);
    EXPECT_EQ(across.color_at(box, {100, 20}), white);
    // Angle 0 runs from bottom to top, so y 0, the upper edge, gets the last stop.
    const Gradient upward{{{black, 0.0f}, {white, 1.0f}}, 0.0f};
    EXPECT_EQ(upward.color_at(box, {50, 0}), white) << "the last stop at the top";
    EXPECT_EQ(upward.color_at(box, {50, 40}), black);
    const Colour red = Colour::from_rgb(200, 0, 0);
    // Equal stops must give the same colour at any angle and point, with no drift from rounding.
    const Gradient flat{{{red, 0.0f}, {red, 1.0f}}, 37.0f};
    for (const ondrel::Pos2 p : {ondrel::Pos2{0, 0}, ondrel::Pos2{13, 37}, ondrel::Pos2{100, 40}})
        EXPECT_EQ(flat.color_at(box, p), red);
    // A gradient without stops still answers, with opaque black.
    EXPECT_EQ(Gradient{}.color_at(box, {1, 1}), black);
    // Two stops in one place leave no span to interpolate over; the colour switches from the first
    // to the second just past 0.5.
    const Gradient same_place{{{black, 0.5f}, {white, 0.5f}}, 90.0f};
    EXPECT_EQ(same_place.color_at_position(0.5f), black) << "at or before the first stop";
    EXPECT_EQ(same_place.color_at_position(0.51f), white);
}

}  // namespace
