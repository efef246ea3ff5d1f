#pragma once
// Profile theme colours: the card colours mixed from a profile's two theme
// colours, the companion tones derived from them and the card palette.
// Theme integers are 0xRRGGBB; every colour returned is an opaque
// premultiplied colour. Single precision throughout.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "style/theme.hpp"

namespace kestrava::ui::profile {

using style::Colour;
using Rgb = std::array<float, 3>;  // channels 0..255

struct ProfileThemeColors {
    Colour card_primary;
    Colour card_accent;
    Colour primary;
    bool operator==(const ProfileThemeColors&) const = default;
};

// 0xRRGGBB as an opaque colour.
Colour opaque(std::uint32_t rgb);
// Luminance of a theme integer, 0..1 (0.299 R + 0.587 G + 0.114 B).
float luma(std::uint32_t rgb);
// Rounds half away from zero to a byte, clamped to 0..255.
std::uint8_t round_byte(float value);

// Both colours moved 60 % towards white (a light primary) or black.
ProfileThemeColors mix_theme_colors(std::uint32_t primary, std::uint32_t accent);

Rgb hsl_to_rgb(float hue, float saturation, float lightness);
Rgb rgb_to_lab(Rgb rgb);
Rgb lab_to_rgb(Rgb lab);  // not clamped

// The hue of the colour at full saturation, very dark or very light.
Colour hue_shade(std::uint32_t rgb, bool dark);
// A shade of the colour on which white text has a contrast ratio from 7 to 10.
Colour contrast_on_white(std::uint32_t rgb);
// The full profile's pill button: the profile's primary colour fitted for
// white text when its theme shows, else #C4511F; 81 % of it while hovered.
Colour pill_fill(std::optional<std::uint32_t> themed_primary, bool hovered);
// The midpoint of two colours, its lightness forced into a dark or light band.
Colour mid_tone(std::uint32_t a, std::uint32_t b, bool dark);
// The colour tinted towards black or white in Oklab by strength t (0: unchanged).
Colour oklab_tint(Colour colour, bool towards_black, float t);

// The palette a profile card is drawn in: the current theme, with text and
// icon tokens fitted to the primary theme colour when there is one.
style::Theme card_palette(const style::Theme& current, std::optional<std::pair<std::uint32_t, std::uint32_t>> themed);

}  // namespace kestrava::ui::profile
