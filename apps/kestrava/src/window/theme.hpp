#pragma once
// The shell's look: the chosen style::Theme in ImGui with the shell's spacing,
// and the colour sets the widgets and the login screen read, taken from it.

#include <cstdint>

#include "login/palette.hpp"
#include "ui/palette.hpp"

namespace kestrava {
struct LocalPrefs;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::window {

// Colours of the shell in ImGui's packing (0xAABBGGRR), taken from a theme.
struct ShellColours {
    std::uint32_t base;     // title bar and server rail: bg_tertiary
    std::uint32_t sidebar;  // channel column: bg_secondary
    std::uint32_t main;     // main area: bg_primary
};
ShellColours shell_colours(const style::Theme& theme);
// The colours of the theme applied last.
ShellColours shell_colours();
// The dark theme's.
extern const ShellColours kDark;

// The theme the local preferences choose: the last dark theme picked ("dark"
// before any), under a gradient preset when "theme_color" names one.
style::Theme theme_from_prefs(const LocalPrefs& prefs);

// Installs `theme` into the current ImGui context (it becomes style::current_theme()).
void apply_theme(const style::Theme& theme);
void apply_dark_theme();

// The widgets' colours and the login screen's, from a theme's tokens.
ui::Palette ui_palette(const style::Theme& theme);
login::Palette login_palette(const style::Theme& theme);
// Of the theme applied last.
const ui::Palette& current_ui_palette();
const login::Palette& current_login_palette();

// The large face of headings (the second font of ImGui's atlas).
inline constexpr float kHeadingSize = 30.0f;

}  // namespace kestrava::window
