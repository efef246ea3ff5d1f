// Every text token reads on every background, and every control stands out
// from what it lies on, in each built-in theme with and without each colour
// theme: WCAG's 4.5:1 for text and 3:1 for the parts of controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "style/chosen_theme.hpp"
#include "style/client_theme_presets.hpp"
#include "style/colour_math.hpp"
#include "style/controls.hpp"
#include "style/theme.hpp"

namespace {

using kestrava::style::Colour;
using kestrava::style::Theme;
namespace colour_math = kestrava::style::colour_math;

struct Looked {
    std::string name;  // "light + Cotton Candy"
    Theme theme;
};

// The four built-in themes alone and under each of the colour themes.
std::vector<Looked> every_theme() {
    // Each base gives one entry without a colour theme and one for each preset, so a new preset is
    // covered without a change here.
    std::vector<Looked> out;
    for (const std::string base : {"dark", "light", "ash", "onyx"}) {
        out.push_back({base, kestrava::style::chosen_theme(base, std::nullopt)});
        for (std::uint32_t id = 0; id < kestrava::style::kClientThemePresetCount; ++id)
            out.push_back({base + " + " + std::string(kestrava::style::client_theme_preset(id)->name),
                           kestrava::style::chosen_theme(base, "preset:" + std::to_string(id))});
    }
    return out;
}

constexpr std::string_view kBackgrounds[]{"bg_primary",  "bg_secondary", "bg_secondary_alt", "bg_tertiary",
                                          "bg_floating", "bg_surface",   "input_bg"};
constexpr std::string_view kTexts[]{"text_normal",        "text_muted", "header_primary", "header_secondary",
                                    "interactive_normal", "text_link",  "text_faint",     "danger_text"};
// Row fills laid over a background (hovered, selected, mentioned), and the texts of rows.
constexpr std::string_view kRowFills[]{"bg_hover", "bg_selected", "bg_selected_row", "bg_message_hover", "bg_mentioned"};
constexpr std::string_view kRowTexts[]{"text_normal", "header_primary", "interactive_normal", "interactive_hover",
                                       "interactive_active"};

// Both colours are stored as they end up on screen, already laid over what is beneath them,
// because a contrast ratio is only meaningful between opaque colours.
struct Pair {
    std::string what;  // "text_muted on bg_floating + bg_hover"
    Colour front, back;
    double least;
};

// Gives 232 pairs a theme: 7 backgrounds × 8 texts, 7 × 5 row fills × 5 row texts, and the notice.
std::vector<Pair> text_pairs(const Theme& t) {
    std::vector<Pair> out;
    for (const auto background : kBackgrounds) {
        // The result is dereferenced unchecked, so each name in the lists above must be a token
        // that Theme knows.
        const Colour back = *t.token(background);
        for (const auto text : kTexts)
            out.push_back({std::string(text) + " on " + std::string(background),
                           colour_math::over(*t.token(text), back), back, kestrava::style::kTextContrast});
        for (const auto fill : kRowFills) {
            // Layers are flattened in drawing order, fill on background and then text on that row.
            // Measuring the text against the bare background would miss a fill that weakens it.
            const Colour row = colour_math::over(*t.token(fill), back);
            for (const auto text : kRowTexts)
                out.push_back({std::string(text) + " on " + std::string(background) + " + " + std::string(fill),
                               colour_math::over(*t.token(text), row), row, kestrava::style::kTextContrast});
        }
    }
    out.push_back({"notice_text on notice_bg", t.notice_text, t.notice_bg, kestrava::style::kTextContrast});
    return out;
}

// Gives 30 pairs a theme: two that hold on any background, since the knob lies on its own track,
// and four for each of the 7 backgrounds.
std::vector<Pair> control_pairs(const Theme& t) {
    const auto c = kestrava::style::control_colours(t);
    constexpr double kLeast = kestrava::style::kControlContrast;
    std::vector<Pair> out{
        {"a switch's knob on its off track", c.knob, c.outline, kLeast},
        {"a switch's knob on its on track, a check on its box or swatch", c.knob, c.on, kLeast},
    };
    for (const auto name : kBackgrounds) {
        const Colour back = *t.token(name);
        const std::string on = " on " + std::string(name);
        out.push_back({"the outline of an off switch, an empty slider, an unchecked box, a swatch, a field" + on,
                       c.outline, back, kLeast});
        out.push_back({"an on switch, a filled slider, a checked box, a chosen swatch's ring" + on, c.on, back, kLeast});
        // This colour comes straight from a theme token, so it is flattened like the texts are.
        out.push_back({"a radio button's ring" + on, colour_math::over(t.interactive_normal, back), back, kLeast});
        // A fully transparent edge means none is drawn, and the grab itself must stand out from
        // the page. With an edge, only the edge has to, which lets a white knob lie on a light
        // page.
        const bool edged = c.knob_edge.a != 0;
        out.push_back({std::string(edged ? "a slider grab's edge" : "a slider's grab") + on, edged ? c.knob_edge : c.knob,
                       back, kLeast});
    }
    return out;
}

// A contrast ratio is at most 21, shown as "21.00:1", so 16 characters are enough.
std::string shown_ratio(double ratio) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f:1", ratio);
    return text;
}

// Makes 262 checks for each theme. They use EXPECT, so one run reports all the failing pairs, each
// with its theme, its parts and the ratio reached.
TEST(ThemeContrast, TextsAndControlsStandOutInEveryThemeAndColourTheme) {
    for (const auto& [name, theme] : every_theme()) {
        std::vector<Pair> pairs = text_pairs(theme);
        const std::vector<Pair> controls = control_pairs(theme);
        pairs.insert(pairs.end(), controls.begin(), controls.end());
        for (const auto& pair : pairs) {
            const double ratio = colour_math::contrast_ratio(pair.front, pair.back);
            EXPECT_GE(ratio, pair.least) << name << ": " << pair.what << ": " << shown_ratio(ratio);
        }
    }
}

// Where the dark theme's controls already stood out they look as they did:
// the accent for what is on, a white knob with no edge.
TEST(ThemeContrast, TheDarkThemesControlsKeepTheirAccentAndWhiteKnob) {
    // Pins exact colours where the test above only sets a lower bound, so a change that still
    // passes the contrast check can't silently restyle the dark theme.
    const Theme dark = Theme::from_name("dark");
    const auto c = kestrava::style::control_colours(dark);
    EXPECT_EQ(c.on, dark.accent);
    EXPECT_EQ(c.knob, Colour::white());
    EXPECT_EQ(c.knob_edge, Colour::transparent());
    // The light theme's edge must be the very colour of the outline, which control_pairs already
    // measures against each background.
    EXPECT_EQ(kestrava::style::control_colours(Theme::from_name("light")).knob_edge,
              kestrava::style::control_colours(Theme::from_name("light")).outline)
        << "a white knob on the light page is edged";
}

}  // namespace
