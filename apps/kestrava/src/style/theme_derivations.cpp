// The tint, gradient and saturation derivations of a theme.
#include <algorithm>
#include <cmath>

#include "style/client_theme_presets.hpp"
#include "style/colour_math.hpp"
#include "style/theme.hpp"

namespace kestrava::style {
namespace {

using colour_math::Hsl;
using colour_math::hsl_from_rgb;
using colour_math::relative_luminance;
using colour_math::rgb_from_hsl;

// The surfaces a tint recolours. The translucent hover and selection fills are left out, since
// mix() pulls alpha towards 255 and would make them more solid.
constexpr Colour Theme::*kBackgroundTokens[]{&Theme::bg_primary,  &Theme::bg_secondary, &Theme::bg_secondary_alt,
                                             &Theme::bg_tertiary, &Theme::bg_floating,  &Theme::input_bg,
                                             &Theme::bg_surface};
// Shared by apply_tint() and with_high_contrast(), so adding a token here changes both.
constexpr Colour Theme::*kTextTokens[]{&Theme::text_normal,      &Theme::text_muted,         &Theme::header_primary,
                                       &Theme::header_secondary, &Theme::interactive_normal, &Theme::text_faint};

// Moves each channel from old towards tint by w, which must lie in 0..1 so that the result fits a
// byte; adding 0.5 makes the truncating cast round. Alpha moves towards 255 by the same weight, so
// an opaque colour stays opaque.
Colour mix(Colour old, Colour tint, float w) {
    auto ch = [w](std::uint8_t o, std::uint8_t t) {
        return static_cast<std::uint8_t>(static_cast<float>(o) * (1.0f - w) + static_cast<float>(t) * w + 0.5f);
    };
    return {ch(old.r, tint.r), ch(old.g, tint.g), ch(old.b, tint.b), ch(old.a, 255)};
}

Colour opaque(std::uint32_t rgb) {
    return Colour::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb));
}

void set_overlay(Theme& theme, bool light, std::array<float, 3> alphas) {
    theme.gradient_overlay = light ? Colour::white() : Colour::from_rgb(0, 0, 0);
    theme.gradient_overlay_alpha = alphas;
}

}  // namespace

Theme Theme::apply_tint(Colour bg_tint, Colour text_tint, float bg_strength, float text_strength) const {
    // Maps a strength from 0 upwards to a weight that starts at 0 and stays below 1, so the
    // original colour is not fully replaced: 50 gives 1/3 and 100 gives 1/2.
    const float w_bg = bg_strength / (100.0f + bg_strength);
    const float w_text = text_strength / (100.0f + text_strength);
    // Working on a copy carries over everything not tinted here, including the palette, the light
    // flag and any gradient.
    Theme out = *this;
    for (auto member : kBackgroundTokens) out.*member = mix(out.*member, bg_tint, w_bg);
    for (auto member : kTextTokens) out.*member = mix(out.*member, text_tint, w_text);
    out.tinted_flag = true;
    out.tint_color = text_tint;
    out.tint_amount = w_text;
    return out;
}

Gradient Gradient::even(std::span<const Colour> colours, float angle) {
    Gradient gradient{{}, angle};
    const std::size_t n = colours.size();
    // A single colour needs its own case, because the general formula would divide 0 by 0. Three
    // colours land at 0, 0.5 and 1; for none the loop does not run.
    if (n == 1) {
        gradient.stops = {{colours[0], 0.0f}, {colours[0], 1.0f}};
    } else {
        for (std::size_t i = 0; i < n; ++i)
            gradient.stops.push_back({colours[i], static_cast<float>(i) / static_cast<float>(n - 1)});
    }
    return gradient;
}

// Tints the theme from the luminance extremes of the colours, then adds the gradient and its
// overlay. The formulas expect intensity in 0..100; a higher value weakens both the background
// tint and the overlay.
Theme Theme::tinted(std::span<const Colour> colours, float angle, float intensity) const {
    if (colours.empty()) return *this;
    std::size_t darkest = 0, lightest = 0;
    for (std::size_t i = 1; i < colours.size(); ++i) {
        // With equal luminance the first colour stays the darkest, while the last one becomes the
        // lightest.
        if (relative_luminance(colours[i]) < relative_luminance(colours[darkest])) darkest = i;
        if (relative_luminance(colours[i]) >= relative_luminance(colours[lightest])) lightest = i;
    }
    Theme out;
    if (!light) {
        const Hsl key = hsl_from_rgb(colours[darkest]);
        const Colour text = rgb_from_hsl({key.h, key.s, (90.0f + 0.1f * intensity) / 100.0f});
        const Colour bg = rgb_from_hsl({key.h, 1.0f, 0.05f});
        // Background strength falls from 100 at intensity 0 to 60 at intensity 100, which
        // apply_tint() turns into weights of 0.5 and 0.375.
        out = apply_tint(bg, text, 0.4f * (100.0f - intensity) + 60.0f, 30.0f);
    } else {
        const Hsl key = hsl_from_rgb(colours[lightest]);
        const Colour text = rgb_from_hsl({key.h, key.s, 0.05f * (100.0f - intensity) / 100.0f});
        const Colour bg = rgb_from_hsl({key.h, 1.0f, 0.9f});
        // Light themes take a weaker background tint: strength 30 down to 10, so weights of about
        // 0.23 down to 0.09.
        out = apply_tint(bg, text, 30.0f - 0.2f * intensity, 40.0f);
    }
    out.gradient = Gradient::even(colours, angle);
    // Runs from 1 at intensity 0 to 0.3 at intensity 100. At 1 the overlay alphas equal those in
    // from_custom_colors(); at 0.3 the dark ones drop to about 0.50, 0.58 and 0.47.
    const float e = ((100.0f - intensity) * 0.7f + 30.0f) / 100.0f;
    if (!light)
        set_overlay(out, false, {0.28f * e + 0.42f, 0.32f * e + 0.48f, 0.26f * e + 0.39f});
    else
        set_overlay(out, true, {0.325f * e + 0.325f, 0.85f * (0.4f * e + 0.6f), 0.95f * (0.2f * e + 0.8f)});
    return out;
}

// Derives the tint from the first and last stops alone; stops between them appear in the gradient
// but do not affect text or background colours.
Theme Theme::from_custom_colors(const ClientThemePreset& preset) const {
    if (preset.stops.empty()) return *this;
    const Colour first = opaque(preset.stops.front().rgb), last = opaque(preset.stops.back().rgb);
    const bool first_lighter = relative_luminance(first) > relative_luminance(last);
    const Colour lighter = first_lighter ? first : last;
    const Colour darker = first_lighter ? last : first;
    // The darker end normally supplies the key hue; when its hue is exactly 0, the lighter end
    // does.
    const Colour key = hsl_from_rgb(darker).h == 0.0f ? lighter : darker;

    const float text_hue = hsl_from_rgb(light ? key : lighter).h;
    const bool bluish = text_hue >= 200.0f && text_hue <= 300.0f;
    // Hues from 200 to 300 degrees get a less extreme lightness than the rest: 0.25 against 0.15
    // in light themes, 0.8 against 0.95 in dark ones.
    const float text_l = light ? (bluish ? 0.25f : 0.15f) : (bluish ? 0.8f : 0.95f);
    const Colour text = rgb_from_hsl({text_hue, 1.0f, text_l});
    const Colour bg = light ? rgb_from_hsl({hsl_from_rgb(lighter).h, 1.0f, 0.9f})
                            : rgb_from_hsl({hsl_from_rgb(key).h, 1.0f, 0.05f});

    Theme out = apply_tint(bg, text, 50.0f, 38.0f);
    Gradient gradient{{}, preset.angle};
    // Stops are copied in preset order without sorting, so the preset has to list them by
    // ascending percent.
    for (const auto& stop : preset.stops) gradient.stops.push_back({opaque(stop.rgb), stop.percent / 100.0f});
    out.gradient = std::move(gradient);
    if (light)
        set_overlay(out, true, {0.65f, 0.85f, 0.95f});
    else
        set_overlay(out, false, {0.7f, 0.8f, 0.65f});
    return out;
}

// Fades the 24 named tokens towards grey. The palette, the additional selection and notice
// colours, the gradient and the tint stay as they are.
Theme Theme::with_saturation(float factor) const {
    factor = std::clamp(factor, 0.0f, 1.0f);
    if (factor == 1.0f) return *this;  // full saturation keeps every token exactly
    Theme out = *this;
    for (std::size_t i = 0; i < token_names().size(); ++i) {
        Colour& c = token_at(out, i);
        // A zero alpha would be a division by zero below, so such a token is reset and skipped.
        if (c.a == 0) {
            c = {};
            continue;
        }
        const float a = c.a / 255.0f;
        const float unmultiplied[3]{static_cast<float>(colour_math::srgb_encode(colour_math::srgb_decode(c.r) / a)),
                                    static_cast<float>(colour_math::srgb_encode(colour_math::srgb_decode(c.g) / a)),
                                    static_cast<float>(colour_math::srgb_encode(colour_math::srgb_decode(c.b) / a))};
        // The weights add up to 1, so greys keep their value. For an opaque (200, 100, 50), w is
        // 124.2: factor 0 gives 124 in each channel, and factor 0.5 gives (162, 112, 87).
        const float w = 0.299f * unmultiplied[0] + 0.587f * unmultiplied[1] + 0.114f * unmultiplied[2];
        std::uint8_t grey[3];
        for (int k = 0; k < 3; ++k)
            grey[k] = static_cast<std::uint8_t>(std::clamp(std::round((unmultiplied[k] - w) * factor + w), 0.0f, 255.0f));
        c = colour_math::premultiply_srgb(grey[0], grey[1], grey[2], c.a);
    }
    return out;
}

Theme Theme::with_high_contrast() const {
    Theme out = *this;
    const Colour full = light ? Colour::from_rgb(0, 0, 0) : Colour::from_rgb(255, 255, 255);
    for (Colour Theme::*token : {&Theme::text_normal, &Theme::header_primary, &Theme::interactive_hover,
                                 &Theme::interactive_active})
        out.*token = full;
    // text_normal and header_primary are already at full strength and mixing leaves them there.
    // The dark theme's text_muted goes from (157, 149, 141) to (222, 220, 217).
    for (Colour Theme::*token : kTextTokens) out.*token = mix(out.*token, full, 2.0f / 3.0f);
    // Mixing raises the alpha too, which is what strengthens the border: the dark theme's (19, 18,
    // 17, 31) becomes (137, 137, 136, 143).
    out.border = mix(border, full, 0.5f);
    return out;
}

}  // namespace kestrava::style
