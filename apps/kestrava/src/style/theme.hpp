#pragma once
// The colour theme: named tokens, the optional background gradient with its
// overlay, the tint state and the light flag; the four built-in themes.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_render/paint/mesh.hpp"

struct ImGuiContext;

namespace kestrava::style {

using Colour = ondrel::Color32;  // premultiplied RGBA

struct GradientStop {
    Colour colour;
    float position = 0.0f;  // 0..1, ascending
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    std::vector<GradientStop> stops;
    float angle = 0.0f;  // degrees; 0 points up, clockwise as in CSS
    bool operator==(const Gradient&) const = default;

    // The colours spread evenly from 0 to 1 (a single colour at both ends; none gives no stop).
    static Gradient even(std::span<const Colour> colours, float angle);

    // The colour at `point` with the gradient laid over `rect` (CSS
    // linear-gradient geometry); opaque black without stops.
    Colour color_at(const ondrel::Rect& rect, ondrel::Pos2 point) const;
    // The colour at position p along the gradient line (0 first stop side, 1 last).
    Colour color_at_position(float p) const;
};

struct ClientThemePreset;

struct Theme {
    std::optional<Gradient> gradient;
    Colour gradient_overlay = Colour::from_rgb(0, 0, 0);
    std::array<float, 3> gradient_overlay_alpha{0.7f, 0.8f, 0.65f};
    bool tinted_flag = false;
    Colour tint_color;
    float tint_amount = 0.0f;

    // The 21 tokens replaceable by name, then text_faint, border, bg_surface.
    Colour bg_primary, bg_secondary, bg_secondary_alt, bg_tertiary, bg_floating, bg_hover, bg_selected,
        bg_message_hover, bg_mentioned, input_bg, text_normal, text_muted, header_primary, header_secondary,
        interactive_normal, interactive_hover, interactive_active, interactive_muted, text_link, accent, danger,
        text_faint, border, bg_surface;
    Colour bg_selected_alt, bg_selected_row, bg_faint, danger_text, notice_bg, notice_text;
    std::array<Colour, 12> palette{};
    bool light = false;

    bool operator==(const Theme&) const = default;

    // "ash", "onyx" and "light" (exact); anything else is "dark".
    static Theme from_name(std::string_view name);
    // The built-in theme with replaceable tokens taken from unmultiplied colours.
    static Theme with_overrides(std::string_view name, const std::map<std::string, Colour, std::less<>>& overrides);

    // A colour by its token name or by a name other parts of the program use
    // for the same role (bg_popup, channels_default, outline, bg_card …).
    std::optional<Colour> token(std::string_view name) const;

    // Derivations: pure functions from a theme to a new theme.
    Theme apply_tint(Colour bg_tint, Colour text_tint, float bg_strength, float text_strength) const;
    Theme tinted(std::span<const Colour> colours, float angle, float intensity) const;
    Theme from_custom_colors(const ClientThemePreset& preset) const;
    Theme with_saturation(float factor) const;
    // High contrast: text and icons at full strength (white on dark, black on
    // light), muted texts two thirds of the way there, stronger borders.
    Theme with_high_contrast() const;

    // Installs the theme into ImGui's style and stores it for current_theme().
    void apply_to_visuals(ImGuiContext& context) const;
};

// A copy of the theme last applied to the current ImGui context (the dark
// theme before any).
Theme current_theme();

// The warm grey #9e968f at alpha round(clamp(opacity, 0, 1) × 255), premultiplied.
Colour gray_alpha(float opacity);
// An opaque colour from hexadecimal digits: leading '#'s dropped, an optional
// '+', then up to a 32-bit number whose low 24 bits are the colour.
std::optional<Colour> parse_hex_color(std::string_view text);

// The built-in [dark, light] pair, built once.
const std::array<Theme, 2>& builtin_themes();

// Names of the 24 colour tokens in their fixed order; the first 21 can be overridden.
inline constexpr std::size_t kOverridableTokens = 21;
std::span<const std::string_view> token_names();
// The token storage of a name of token_names(), in that order.
Colour& token_at(Theme& theme, std::size_t index);
const Colour& token_at(const Theme& theme, std::size_t index);

}  // namespace kestrava::style
