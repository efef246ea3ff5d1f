#pragma once
// Colour arithmetic of the theme derivations: WCAG luminance, CSS HSL and the
// toolkit's sRGB transfer and premultiplication.

#include <cstdint>

#include "style/theme.hpp"

namespace kestrava::style::colour_math {

struct Hsl {
    float h = 0, s = 0, l = 0;  // degrees 0..360; 0..1; 0..1
};

// WCAG 2.0 relative luminance of the stored channels.
double relative_luminance(Colour c);
// WCAG 2.0 contrast ratio of two opaque colours, 1 to 21.
double contrast_ratio(Colour a, Colour b);
// A premultiplied colour laid over an opaque one, as the painter blends it.
Colour over(Colour top, Colour under);
// The colour a fraction t (0..1) of the way from `from` to `to`, opaque.
Colour mixed(Colour from, Colour to, double t);

Hsl hsl_from_rgb(Colour c);
Colour rgb_from_hsl(Hsl hsl);  // opaque

float srgb_decode(std::uint8_t c);
std::uint8_t srgb_encode(float x);

// The toolkit's premultiplication of a straight-alpha colour (through linear light).
Colour premultiply_srgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

}  // namespace kestrava::style::colour_math
