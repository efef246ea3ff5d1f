/*
 * Converts and combines 8-bit colours for the theme code. Contrast builds on relative luminance,
 * which linearises each channel; the HSL pair converts there and back; premultiplication decodes
 * to linear light, scales by alpha and encodes again. Results are rounded to bytes, so a round
 * trip may shift a channel slightly.
 */
#include "style/colour_math.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::style::colour_math {
namespace {

double linearised(std::uint8_t c) {
    const double v = c / 255.0;
    // Bytes 0 to 10 take the straight part, since 10 / 255 is about 0.0392.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t unit_to_byte(float v) {
    return static_cast<std::uint8_t>(std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

double relative_luminance(Colour c) {
    return 0.2126 * linearised(c.r) + 0.7152 * linearised(c.g) + 0.0722 * linearised(c.b);
}

double contrast_ratio(Colour a, Colour b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    // Argument order doesn't matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour over(Colour top, Colour under) {
    const auto channel = [&](std::uint8_t t, std::uint8_t u) {
        // The cap is needed because premultiply_srgb can give a channel above its alpha: white at
        // alpha 128 becomes 188, and over white that makes 188 + 127 = 315.
        return static_cast<std::uint8_t>(std::min(255, t + (u * (255 - top.a) + 127) / 255));
    };
    return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), 255};
}

Colour mixed(Colour from, Colour to, double t) {
    const auto channel = [t](std::uint8_t f, std::uint8_t e) {
        return static_cast<std::uint8_t>(std::lround(f + (e - f) * std::clamp(t, 0.0, 1.0)));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), 255};
}

Hsl hsl_from_rgb(Colour c) {
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float chroma = max - min;
    Hsl out;
    out.l = (max + min) / 2.0f;
    // Greys keep hue and saturation 0, which also avoids dividing by a zero chroma.
    if (chroma <= std::ldexp(1.0f, -23)) return out;
    float sector;
    if (max == r) {
        sector = std::fmod((g - b) / chroma, 6.0f);
        // Reds leaning to blue come out negative: -0.5 becomes 5.5, a hue of 330 degrees.
        if (sector < 0) sector += 6.0f;
    } else if (max == g) {
        sector = (b - r) / chroma + 2.0f;
    } else {
        sector = (r - g) / chroma + 4.0f;
    }
    out.h = sector * 60.0f;
    out.s = chroma / (out.l > 0.5f ? 2.0f - max - min : max + min);
    return out;
}

Colour rgb_from_hsl(Hsl hsl) {
    const float a = hsl.s * std::min(hsl.l, 1.0f - hsl.l);
    auto channel = [&](float n) {
        const float k = std::fmod(n + hsl.h / 30.0f, 12.0f);
        // For hue 120, saturation 1 and lightness 0.5, green has k = 0 and gives 1, while red and
        // blue give 0.
        return unit_to_byte(hsl.l - a * std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f})));
    };
    return {channel(0), channel(8), channel(4), 255};
}

float srgb_decode(std::uint8_t c) {
    // The sRGB curve with its constants scaled by 255, so the byte needn't be divided first.
    return c <= 10 ? c / 3294.6f : std::pow((c + 14.025f) / 269.025f, 2.4f);
}

std::uint8_t srgb_encode(float x) {
    if (x <= 0.0f) return 0;
    if (x <= 0.0031308f) return static_cast<std::uint8_t>(x * 3294.6f + 0.5f);
    if (x >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::pow(x, 1.0f / 2.4f) * 269.025f - 14.025f + 0.5f);
}

Colour premultiply_srgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Opaque colours skip the round trip and keep their exact bytes.
    if (a == 255) return {r, g, b, 255};
    if (a == 0) return {};
    const float f = a / 255.0f;
    return {srgb_encode(srgb_decode(r) * f), srgb_encode(srgb_decode(g) * f), srgb_encode(srgb_decode(b) * f), a};
}

}  // namespace kestrava::style::colour_math
