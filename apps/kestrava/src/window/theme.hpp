#pragma once
// The shell's look: the chosen style::Theme in ImGui with the shell's spacing,
// and the colour sets the widgets and the login screen read (ui/ and login/
// theme_palette.hpp) taken from it.

#include <cstdint>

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

// Installs `theme` into the current ImGui context (it becomes
// style::current_theme()), and the widgets' and the login screen's colours
// taken from it.
void apply_theme(const style::Theme& theme);
void apply_dark_theme();

// The large face of headings (the second font of ImGui's atlas).
inline constexpr float kHeadingSize = 30.0f;

}  // namespace kestrava::window
