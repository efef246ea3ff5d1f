#pragma once
// The least of the dark theme: ImGui's colours and spacing for the shell.

#include <cstdint>

namespace kestrava::window {

// Colours of the shell in ImGui's packing (0xAABBGGRR).
struct ShellColours {
    std::uint32_t base = 0xFF221F1E;     // title bar and server rail: RGB 30, 31, 34
    std::uint32_t sidebar = 0xFF312D2B;  // channel column: 43, 45, 49
    std::uint32_t main = 0xFF383331;     // main area: 49, 51, 56
};
inline constexpr ShellColours kDark{};

// Applies the dark theme to the current ImGui context.
void apply_dark_theme();

// The large face of headings (the second font of ImGui's atlas).
inline constexpr float kHeadingSize = 30.0f;

}  // namespace kestrava::window
