/*
 * Checks three conversions by comparing plain values: saved preferences into a theme, that theme
 * into the login and widget palettes, and a texture poll's outcome into the image state widgets
 * read. The expected themes are built from the same named bases and presets, so the tests pin
 * which base and preset are chosen, not the colour numbers themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "media/loader.hpp"
#include "persistence/local_prefs.hpp"
#include "style/client_theme_presets.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "window/media_view.hpp"
#include "login/theme_palette.hpp"
#include "ui/theme_palette.hpp"
#include "window/theme.hpp"

namespace {

using kestrava::LocalPrefs;
using kestrava::style::Theme;

LocalPrefs prefs(std::string theme_dark, std::optional<std::string> theme_color) {
    LocalPrefs p;
    p.theme_dark = std::move(theme_dark);
    p.theme_color = std::move(theme_color);
    return p;
}

// The preset is dereferenced unchecked, so `id` must be below `kClientThemePresetCount`.
Theme preset_over(const char* base, std::uint32_t id) {
    return Theme::from_name(base).from_custom_colors(*kestrava::style::client_theme_preset(id));
}

TEST(WindowLook, ThePreferencesChooseTheTheme) {
    // Returns the lowest id of the wanted lightness, or the count itself when there is none.
    const auto first_preset = [](bool light) {
        for (std::uint32_t id = 0; id < kestrava::style::kClientThemePresetCount; ++id)
            if (kestrava::style::client_theme_preset(id)->light == light) return id;
        return kestrava::style::kClientThemePresetCount;
    };
    const auto light_preset = first_preset(true), dark_preset = first_preset(false);
    // These must be ASSERTs: the table below dereferences both presets while it is being built.
    ASSERT_LT(light_preset, kestrava::style::kClientThemePresetCount);
    ASSERT_LT(dark_preset, kestrava::style::kClientThemePresetCount);
    // An empty base name means dark. A dark preset keeps the saved onyx base, but a light one
    // replaces it with the light base. "preset:1x" must not be read as preset 1: trailing
    // characters void the whole value.
    const struct {
        LocalPrefs prefs;
        Theme expected;
    } cases[] = {
        {prefs("", std::nullopt), Theme::from_name("dark")},
        {prefs("onyx", std::nullopt), Theme::from_name("onyx")},
        {prefs("ash", "none"), Theme::from_name("ash")},
        {prefs("onyx", "preset:" + std::to_string(dark_preset)), preset_over("onyx", dark_preset)},
        {prefs("onyx", "preset:" + std::to_string(light_preset)), preset_over("light", light_preset)},
        // Not a preset: the base theme alone.
        {prefs("", "preset:24"), Theme::from_name("dark")},
        {prefs("", "preset:"), Theme::from_name("dark")},
        {prefs("", "preset:1x"), Theme::from_name("dark")},
        {prefs("", "preset:-1"), Theme::from_name("dark")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrava::window::theme_from_prefs(c.prefs), c.expected)
            << c.prefs.theme_dark << " " << c.prefs.theme_color.value_or("(none)");
}

// The login screen's colours are the theme's, translucent ones unpremultiplied
// for ImGui; the widgets' stay premultiplied.
TEST(WindowLook, PalettesTakeTheThemesColours) {
    const Theme theme = Theme::from_name("light");
    const auto login = kestrava::login::login_palette(theme);
    EXPECT_EQ(login.bg_primary, kestrava::ui::imgui(theme.bg_primary));
    EXPECT_EQ(login.accent, kestrava::ui::imgui(theme.accent));
    EXPECT_EQ(login.bg_modal, kestrava::ui::imgui(theme.bg_floating));
    // At alpha 255 straight and premultiplied colours are equal, and the red check below would
    // show nothing.
    ASSERT_LT(theme.bg_hover.a, 255);
    // Packed with alpha in the top byte and red in the lowest.
    EXPECT_EQ(login.bg_hover >> 24, theme.bg_hover.a);
    // For example, premultiplied red 10 at alpha 51 is straight red 10 * 255 / 51 = 50; zero stays
    // zero, hence not strictly greater.
    EXPECT_GE(login.bg_hover & 0xFF, theme.bg_hover.r) << "straight red is at least the premultiplied one";

    const auto widgets = kestrava::ui::ui_palette(theme);
    EXPECT_TRUE(widgets.light);
    EXPECT_EQ(widgets.bg_hover, theme.bg_hover);
    EXPECT_EQ(widgets.text_link, theme.text_link);
    EXPECT_FALSE(kestrava::ui::ui_palette(Theme::from_name("dark")).light);
}

TEST(WindowLook, TheWidgetsSeeTheRegistrysTexturePolls) {
    using kestrava::ui::ImageState;
    const auto ready = kestrava::window::image_result(
        kestrava::media::TextureReady{.id = ondrel::TextureId::managed(5), .size = {64, 32}});
    EXPECT_EQ(ready.state, ImageState::ready);
    EXPECT_EQ(ready.texture, ondrel::TextureId::managed(5));
    EXPECT_EQ(ready.size.x, 64.0f);
    EXPECT_EQ(ready.size.y, 32.0f);
    // A load error and an unsupported picture both end as `failed`, so the state alone does not
    // tell them apart.
    EXPECT_EQ(kestrava::window::image_result(kestrava::media::Pending{}).state, ImageState::pending);
    EXPECT_EQ(kestrava::window::image_result(kestrava::media::LoadError{"gone"}).state, ImageState::failed);
    EXPECT_EQ(kestrava::window::image_result(kestrava::media::NotSupported{}).state, ImageState::failed);
}

}  // namespace
