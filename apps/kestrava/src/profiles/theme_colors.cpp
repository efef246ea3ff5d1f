/*
 * Derives card, button and text colours from a profile's theme colours. Public functions unpack a
 * theme integer into float channels, work in HSL, CIE Lab or Oklab, and round to bytes at the end.
 * The channels may leave 0..255 between steps, so the final rounding also clamps. Nothing here
 * keeps state.
 */
#include "profiles/theme_colors.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::ui::profile {

namespace {

Rgb channels_of(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 255u), static_cast<float>((v >> 8) & 255u), static_cast<float>(v & 255u)};
}

Colour colour_of(const Rgb& rgb) { return Colour::from_rgb(round_byte(rgb[0]), round_byte(rgb[1]), round_byte(rgb[2])); }

// The callers pass slightly different cut-offs: 0.03928 for the contrast formula and 0.04045 for
// Lab and Oklab. Values at or below the cut-off, negative ones included, take the linear branch
// and never reach pow.
float srgb_to_linear(float c, float threshold) {
    return c <= threshold ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Hue in degrees, from 0 up to 360. max and min must be the exact largest and smallest of r, g and
// b, since equality picks the branch. For 0x3366CC blue is largest: (0.2 - 0.4) / 0.6 + 4 = 3.667,
// times 60 = 220.
float hue_of(float r, float g, float b, float max, float min) {
    // A grey would divide by zero below.
    if (max == min) return 0.0f;
    const float d = max - min;
    float h = 0.0f;
    if (r == max) h = (g - b) / d;
    else if (g == max) h = (b - r) / d + 2.0f;
    else h = (r - g) / d + 4.0f;
    h = std::fmod(h * 60.0f, 360.0f);
    // fmod keeps the sign, so hues between magenta and red arrive negative.
    return h < 0.0f ? h + 360.0f : h;
}

// One channel of an HSL colour, with x in turns. It climbs from p to q in the first sixth, holds q
// up to one half, falls back by two thirds and then stays at p. The floor wraps x, because callers
// pass a third of a turn more or less than the hue.
float hue_channel(float p, float q, float x) {
    x -= std::floor(x);
    if (x < 1.0f / 6.0f) return p + (q - p) * 6.0f * x;
    if (x < 0.5f) return q;
    if (x < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - x) * 6.0f;
    return p;
}

// lab_f and lab_g are inverses, each with a straight part near zero. Their limits belong together,
// 0.2069 being the cube root of 0.008856, so change them as a pair.
float lab_f(float u) { return u > 0.008856452f ? std::cbrt(u) : u / 0.12841855f + 0.13793103f; }
float lab_g(float u) { return u > 0.20689654f ? u * u * u : (u - 0.13793103f) * 0.12841855f; }
float lab_encode(float v) { return v <= 0.00304f ? 12.92f * v : 1.055f * std::pow(v, 0.41666666f) - 0.055f; }

// Clamps first because contrast_on_white passes in Lab results that can lie outside 0..255.
float relative_luminance(const Rgb& rgb) {
    const auto lin = [](float v) { return srgb_to_linear(std::clamp(v / 255.0f, 0.0f, 1.0f), 0.03928f); };
    return 0.2126f * lin(rgb[0]) + 0.7152f * lin(rgb[1]) + 0.0722f * lin(rgb[2]);
}

using Oklab = std::array<float, 3>;

Oklab to_oklab(const Rgb& rgb) {
    const auto lin = [](float v) { return srgb_to_linear(std::clamp(v / 255.0f, 0.0f, 1.0f), 0.04045f); };
    const float r = lin(rgb[0]), g = lin(rgb[1]), b = lin(rgb[2]);
    const float l = std::cbrt(0.41222146f * r + 0.53633255f * g + 0.05144599f * b);
    const float m = std::cbrt(0.2119035f * r + 0.6806995f * g + 0.10739696f * b);
    const float s = std::cbrt(0.08830246f * r + 0.28171885f * g + 0.6299787f * b);
    return {0.21045426f * l + 0.7936178f * m - 0.004072047f * s, 1.9779985f * l - 2.4285922f * m + 0.4505937f * s,
            0.025904037f * l + 0.78277177f * m - 0.80867577f * s};
}

// Undoes to_oklab in reverse order: cube, mix back to linear RGB, then encode. A mix may give
// channels outside 0..255, and these are returned as they are.
Rgb from_oklab(const Oklab& lab) {
    const auto cube = [](float v) { return v * v * v; };
    const float l = cube(lab[0] + 0.39633778f * lab[1] + 0.21580376f * lab[2]);
    const float m = cube(lab[0] - 0.105561346f * lab[1] - 0.06385417f * lab[2]);
    const float s = cube(lab[0] - 0.08948418f * lab[1] - 1.2914855f * lab[2]);
    const auto encode = [](float v) {
        return 255.0f * (v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(std::max(v, 0.0f), 0.41666666f) - 0.055f);
    };
    return {encode(4.0767417f * l - 3.3077116f * m + 0.23096994f * s),
            encode(-1.268438f * l + 2.6097574f * m - 0.34131938f * s),
            encode(-0.0041960864f * l - 0.7034186f * m + 1.7076147f * s)};
}

}  // namespace

Colour opaque(std::uint32_t rgb) {
    return Colour::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb));
}

float luma(std::uint32_t rgb) {
    const Rgb c = channels_of(rgb);
    return (0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]) / 255.0f;
}

std::uint8_t round_byte(float value) {
    // A NaN would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    // The constant is the largest float below 0.5. Adding 0.5 itself would lift 0.49999997 to 1 in
    // float addition, whereas 2.5 still becomes 3.
    const float rounded = std::trunc(value + std::copysign(0.49999997f, value));
    return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 255.0f));
}

ProfileThemeColors mix_theme_colors(std::uint32_t primary, std::uint32_t accent) {
    const Rgb p = channels_of(primary);
    // This is 1 minus the primary's luminance, so a value up to 0.5 means a light primary. The
    // target is 60 % of white, 153, or of black, 0.
    const float x = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / -255.0f + 1.0f;
    const float target = x <= 0.5f ? 153.0f : 0.0f;
    const auto mix = [target](std::uint32_t v) {
        const Rgb c = channels_of(v);
        const auto channel = [target](float c) {
            // The added 0.5 and the truncating cast round to nearest. White on a light primary
            // reaches 153 + 102 + 0.5 = 255.5 and is capped at 255.
            return static_cast<std::uint8_t>(std::min(std::max(target + 0.4f * c + 0.5f, 0.0f), 255.0f));
        };
        return Colour::from_rgb(channel(c[0]), channel(c[1]), channel(c[2]));
    };
    return {mix(primary), mix(accent), opaque(primary)};
}

// Takes hue in degrees and the other two in 0..1, and returns channels in 0..255. q is the highest
// channel and p the lowest; red and blue are read a third of a turn to either side of green.
Rgb hsl_to_rgb(float h, float s, float l) {
    if (s == 0.0f) return {l * 255.0f, l * 255.0f, l * 255.0f};
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    const float x = h / 360.0f;
    return {hue_channel(p, q, x + 1.0f / 3.0f) * 255.0f, hue_channel(p, q, x) * 255.0f,
            hue_channel(p, q, x - 1.0f / 3.0f) * 255.0f};
}

// Goes through linear RGB and XYZ, scaled so that white has x, y and z of about 1. The input is
// not clamped, so contrast_on_white can feed back its own out-of-range result.
Rgb rgb_to_lab(Rgb rgb) {
    const auto lin = [](float v) { return srgb_to_linear(v / 255.0f, 0.04045f); };
    const float r = lin(rgb[0]), g = lin(rgb[1]), b = lin(rgb[2]);
    const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
    const float y = 0.2126729f * r + 0.7151522f * g + 0.072175f * b;
    const float z = (0.0193339f * r + 0.119192f * g + 0.9503041f * b) / 1.08883f;
    const float fy = lab_f(y);
    return {std::max(116.0f * fy - 16.0f, 0.0f), 500.0f * (lab_f(x) - fy), 200.0f * (fy - lab_f(z))};
}

Rgb lab_to_rgb(Rgb lab) {
    const float fy = (lab[0] + 16.0f) / 116.0f;
    const float fx = fy + lab[1] / 500.0f;
    const float fz = fy - lab[2] / 200.0f;
    const float x = lab_g(fx) * 0.95047f, y = lab_g(fy), z = lab_g(fz) * 1.08883f;
    return {lab_encode(3.2404542f * x - 1.5371385f * y - 0.4985314f * z) * 255.0f,
            lab_encode(-0.969266f * x + 1.8760108f * y + 0.041556f * z) * 255.0f,
            lab_encode(0.0556434f * x - 0.2040259f * y + 1.0572252f * z) * 255.0f};
}

Colour hue_shade(std::uint32_t v, bool dark) {
    const Rgb c = channels_of(v);
    const float r = c[0] / 255.0f, g = c[1] / 255.0f, b = c[2] / 255.0f;
    const float hue = hue_of(r, g, b, std::max({r, g, b}), std::min({r, g, b}));
    return colour_of(hsl_to_rgb(hue, 1.0f, dark ? 0.051f : 0.9f));
}

// Moves the Lab lightness in steps of 18 until the contrast with white is within 7 to 10. A colour
// already in that range is left alone. The channels stay unrounded floats between steps, and the
// limit of 100 ends the loop when steps keep jumping across the band.
Colour contrast_on_white(std::uint32_t v) {
    Rgb current = channels_of(v);
    for (int step = 0; step < 100; ++step) {
        const float ratio = 1.05f / (relative_luminance(current) + 0.05f);
        if (ratio >= 7.0f && ratio <= 10.0f) break;
        Rgb lab = rgb_to_lab(current);
        lab[0] += ratio > 10.0f ? 18.0f : -18.0f;  // a NaN ratio darkens
        current = lab_to_rgb(lab);
    }
    return colour_of(current);
}

// Having a value is what counts, so a black primary, 0x000000, is still a themed one.
Colour pill_fill(std::optional<std::uint32_t> themed_primary, bool hovered) {
    const Colour base = themed_primary ? contrast_on_white(*themed_primary) : Colour::from_rgb(196, 81, 31);
    if (!hovered) return base;
    const auto darker = [](std::uint8_t channel) { return round_byte(static_cast<float>(channel) * 0.81f); };
    return Colour::from_rgb(darker(base.r), darker(base.g), darker(base.b));
}

Colour mid_tone(std::uint32_t a, std::uint32_t b, bool dark) {
    const Rgb la = rgb_to_lab(channels_of(a)), lb = rgb_to_lab(channels_of(b));
    // Averaging in Lab can give channels outside 0..255, which the loop below rounds and then
    // limits to 0..1.
    const Rgb mixed = lab_to_rgb({0.5f * la[0] + 0.5f * lb[0], 0.5f * la[1] + 0.5f * lb[1], 0.5f * la[2] + 0.5f * lb[2]});
    Rgb unit{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float cut = std::trunc(mixed[i] + std::copysign(0.49999997f, mixed[i]));
        unit[i] = cut > 255.0f ? 1.0f : std::max(cut, 0.0f) / 255.0f;
    }
    const float max = std::max({unit[0], unit[1], unit[2]}), min = std::min({unit[0], unit[1], unit[2]});
    float l = (max + min) / 2.0f;
    float s = 0.0f;
    // Uses the lightness before it is forced into its band, so the saturation is that of the real
    // midpoint. Equal channels keep 0, which also avoids 0 / 0 for black.
    if (max != min) s = l < 0.5f ? (max - min) / (max + min) : (max - min) / (2.0f - max - min);
    const float hue = hue_of(unit[0], unit[1], unit[2], max, min);
    // Rounded to whole percent before the clamp, so the band limits hold exactly.
    l = std::round(l * 100.0f) / 100.0f;
    l = dark ? std::clamp(l, 0.0f, 0.1f) : std::clamp(l, 0.8f, 1.0f);
    return colour_of(hsl_to_rgb(hue, s, l));
}

// Mixes in Oklab first, then blends that mix over the input in plain RGB. At t = 0.5 the weights
// are 0.3 and 0.5, so k = 0.8: the mix is 5/8 input and 3/8 target, and it covers 80 % of the
// input. For t in 0..1, k stays between 0.6 and 1, so the division is defined. The alpha of c is
// ignored.
Colour oklab_tint(Colour c, bool towards_black, float t) {
    const Rgb input{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
    const float o = towards_black ? 0.0f : 255.0f;
    const Oklab lc = to_oklab(input), lo = to_oklab({o, o, o});
    const float wo = 0.6f * t, wc = 1.0f - t, k = wo + wc;
    const Rgb mixed = from_oklab({(wc * lc[0] + wo * lo[0]) / k, (wc * lc[1] + wo * lo[1]) / k,
                                  (wc * lc[2] + wo * lo[2]) / k});
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = (1.0f - k) * input[i] + k * mixed[i];
    return colour_of(out);
}

style::Theme card_palette(const style::Theme& current, std::optional<std::pair<std::uint32_t, std::uint32_t>> themed) {
    if (!themed) return current;
    style::Theme palette = current;
    // Must split light from dark at the same point as mix_theme_colors, or the text would not suit
    // the card colours. The primary alone decides.
    const bool dark = 1.0f - luma(themed->first) > 0.5f;
    const style::Theme& source = style::builtin_themes()[dark ? 0 : 1];
    palette.header_primary = source.header_primary;
    palette.interactive_normal = source.interactive_normal;
    palette.text_link = source.text_link;
    palette.light = source.light;
    if (dark) {
        // White at three strengths, premultiplied, so all four numbers match; the light branch
        // uses black at the same alphas.
        palette.text_normal = {245, 245, 245, 245};
        palette.text_muted = {194, 194, 194, 194};
        palette.header_secondary = {224, 224, 224, 224};
    } else {
        palette.text_normal = {0, 0, 0, 245};
        palette.text_muted = {0, 0, 0, 194};
        palette.header_secondary = {0, 0, 0, 224};
    }
    return palette;
}

}  // namespace kestrava::ui::profile
