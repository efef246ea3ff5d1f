#pragma once
// The shell's look: the dark theme (style::Theme) in ImGui, with the shell's spacing.

#include <cstdint>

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
// The dark theme's.
extern const ShellColours kDark;

// Applies the dark theme to the current ImGui context.
void apply_dark_theme();

// The large face of headings (the second font of ImGui's atlas).
inline constexpr float kHeadingSize = 30.0f;

}  // namespace kestrava::window
