/*
 * Turns compact tables of 24-bit colours into complete themes and gives access to their colours by
 * name or index. A theme name selects a Base table, build() expands it, and with_overrides() then
 * replaces individual tokens in the result. Names and storage are joined by two parallel arrays,
 * whose shared index also decides which tokens can be overridden and which must stay opaque. Apart
 * from the pair cached in builtin_themes(), each theme is built afresh and returned by value.
 */
#include "style/theme.hpp"

#include <cmath>

namespace kestrava::style {
namespace {

// The casts keep the low byte of each shift, so bits above the low 24 are ignored: 0x191715 gives
// (25, 23, 21, 255).
constexpr Colour hex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// #rrggbb αN: each channel (c × N + 127) div 255.
constexpr Colour hex_alpha(std::uint32_t rgb, int alpha) {
    // Adding 127 before the division rounds to nearest. For 0x9e at alpha 31, (158 × 31 + 127) div
    // 255 = 19; the whole of kWarmGrey becomes (19, 18, 17, 31).
    auto scale = [alpha](std::uint32_t c) { return static_cast<std::uint8_t>(((c & 0xFF) * alpha + 127) / 255); };
    return {scale(rgb >> 16), scale(rgb >> 8), scale(rgb), static_cast<std::uint8_t>(alpha)};
}

constexpr std::uint32_t kWarmGrey = 0x9e968f;

// Expects a fraction from 0 to 1 and rounds to nearest: 0.2 gives 51 and 0.24 gives 61, from 61.2.
int round_alpha(double fraction) { return static_cast<int>(std::lround(fraction * 255.0)); }

// The values in which the built-in themes differ; what they share is written directly in build().
// The tables below fill it by position, so swapping two members of the same type still compiles
// but exchanges their colours in every theme.
struct Base {
    std::array<std::uint32_t, 5> backgrounds;  // primary, secondary, secondary_alt, tertiary, floating
    std::uint32_t input_bg, text_normal, text_muted, header_primary, header_secondary, text_link, text_faint,
        bg_surface, danger_text, notice_bg, notice_text;
    // Alphas out of 255 that build() applies to kWarmGrey, whereas row_fraction is a share of 1
    // and goes through round_alpha() first.
    int selected_alpha, faint_alpha;
    double row_fraction;
    std::array<std::uint32_t, 12> palette;
    bool light;
};

// Expands a table into a theme. The gradient, overlay and tint fields are not touched and keep the
// defaults from the Theme declaration, so a built theme starts without a gradient and untinted.
Theme build(const Base& b) {
    Theme t;
    t.bg_primary = hex(b.backgrounds[0]);
    t.bg_secondary = hex(b.backgrounds[1]);
    t.bg_secondary_alt = hex(b.backgrounds[2]);
    t.bg_tertiary = hex(b.backgrounds[3]);
    t.bg_floating = hex(b.backgrounds[4]);
    t.bg_hover = hex_alpha(kWarmGrey, 31);
    t.bg_selected = hex_alpha(kWarmGrey, b.selected_alpha);
    t.bg_message_hover = hex_alpha(kWarmGrey, 15);
    t.bg_mentioned = hex_alpha(0xc4511f, 31);
    t.input_bg = hex(b.input_bg);
    t.text_normal = hex(b.text_normal);
    t.text_muted = hex(b.text_muted);
    t.header_primary = hex(b.header_primary);
    t.header_secondary = hex(b.header_secondary);
    // The interactive colours are copies of the header colours made at build time. Overriding
    // header_secondary later therefore leaves interactive_normal as it was.
    t.interactive_normal = hex(b.header_secondary);
    t.interactive_hover = hex(b.header_primary);
    t.interactive_active = hex(b.header_primary);
    // Stronger than the selected row by a fixed 0.15: a row_fraction of 0.2 gives alpha 89 here
    // and 51 for bg_selected_row.
    t.interactive_muted = hex_alpha(kWarmGrey, round_alpha(0.15 + b.row_fraction));
    t.text_link = hex(b.text_link);
    t.accent = hex(0xc4511f);
    t.danger = hex(0xe5484d);
    t.text_faint = hex(b.text_faint);
    t.border = hex_alpha(kWarmGrey, 31);
    t.bg_surface = hex(b.bg_surface);
    // Starts equal to bg_selected but is stored separately, so an override of bg_selected does not
    // reach it.
    t.bg_selected_alt = hex_alpha(kWarmGrey, b.selected_alpha);
    t.bg_selected_row = hex_alpha(kWarmGrey, round_alpha(b.row_fraction));
    t.bg_faint = hex_alpha(kWarmGrey, b.faint_alpha);
    t.danger_text = hex(b.danger_text);
    t.notice_bg = hex(b.notice_bg);
    t.notice_text = hex(b.notice_text);
    for (std::size_t i = 0; i < 12; ++i) t.palette[i] = hex(b.palette[i]);
    t.light = b.light;
    return t;
}

const Base kDark{{0x191715, 0x110f0e, 0x201d1b, 0x110f0e, 0x2b2824}, 0x221f1c, 0xeee9e4, 0x9d958d, 0xfbf7f3,
                 0xb6aea6, 0xf2945c, 0x97908a, 0x26231f, 0xf87e7a, 0x0d2a23, 0x9fe0cd, 41, 10, 0.2,
                 {0xe8e8ec, 0xffadaa, 0xffa5e9, 0xb1c0ff, 0x9dc6fa, 0xf6b463, 0xf2b696, 0x93d0a6, 0xf6b463, 0xaeaeb6,
                  0x98d4aa, 0xffadaa},
                 false};
const Base kAsh{{0x323339, 0x2c2d32, 0x36373e, 0x2c2d32, 0x3c3d45}, 0x393a41, 0xf3f3f4, 0xabacb2, 0xffffff,
                0xc5c6ca, 0x76aff6, 0xa8a9af, 0x393a41, 0xffa09b, 0x00431e, 0xc1fcd1, 41, 10, 0.2,
                {0xfdfdff, 0xfecac9, 0xfec5f1, 0xc9d4ff, 0xbcd8ff, 0xfecf83, 0xfbcdb7, 0xade3bd, 0xfecf83, 0xc2c2c9,
                 0xb0e5c0, 0xfecac9},
                false};
// Every background except the floating one is pure black, and the selection alphas are higher than
// in kDark and kAsh.
const Base kOnyx{{0x000000, 0x000000, 0x000000, 0x000000, 0x121214}, 0x101013, 0xd4d5d8, 0x81828a, 0xdcdcdf,
                 0x9a9ba2, 0x2781e7, 0x7d7e85, 0x0a0a0c, 0xeb5f5e, 0x001002, 0x7ecb94, 51, 41, 0.24,
                 {0xd3d4d9, 0xfa9694, 0xff84df, 0x9aacfe, 0x82b4f6, 0xe4a65d, 0xe8a17c, 0x7fc094, 0xe4a65d, 0xa0a1a9,
                  0x82c296, 0xfa9694},
                 false};
// The one table with the light flag set; the derivations read that flag to choose between
// darkening and lightening text.
const Base kLight{{0xfbfaf9, 0xecebe9, 0xf4f2f0, 0xecebe9, 0xffffff}, 0xf1efed, 0x2b2622, 0x6e665f, 0x1e1a17,
                  0x59524c, 0xa4451a, 0x6a625b, 0xffffff, 0xb92733, 0xcdeee4, 0x0b4636, 41, 51, 0.24,
                  {0x282630, 0x7b1926, 0x711a5e, 0x303783, 0x0d3e7f, 0x63330f, 0x6d2a10, 0x0b4a2a, 0x63330f, 0x4d4c57,
                   0x0a4427, 0x731623},
                  true};

// The order is part of the contract: entry i names the field at entry i of kTokenMembers, the
// first kOverridableTokens entries can be overridden, and opaque_when_overridden() refers to
// backgrounds by position. A new token that must not be overridable belongs after index 20.
constexpr std::array<std::string_view, 24> kTokenNames{
    "bg_primary",        "bg_secondary",       "bg_secondary_alt",   "bg_tertiary",   "bg_floating",
    "bg_hover",          "bg_selected",        "bg_message_hover",   "bg_mentioned",  "input_bg",
    "text_normal",       "text_muted",         "header_primary",     "header_secondary", "interactive_normal",
    "interactive_hover", "interactive_active", "interactive_muted",  "text_link",     "accent",
    "danger",            "text_faint",         "border",             "bg_surface"};

// Must match kTokenNames entry for entry. The compiler checks the length limit but not the
// pairing, so a swapped pair would silently read and write the wrong colour.
constexpr std::array<Colour Theme::*, 24> kTokenMembers{
    &Theme::bg_primary,        &Theme::bg_secondary,       &Theme::bg_secondary_alt,  &Theme::bg_tertiary,
    &Theme::bg_floating,       &Theme::bg_hover,           &Theme::bg_selected,       &Theme::bg_message_hover,
    &Theme::bg_mentioned,      &Theme::input_bg,           &Theme::text_normal,       &Theme::text_muted,
    &Theme::header_primary,    &Theme::header_secondary,   &Theme::interactive_normal, &Theme::interactive_hover,
    &Theme::interactive_active, &Theme::interactive_muted, &Theme::text_link,         &Theme::accent,
    &Theme::danger,            &Theme::text_faint,         &Theme::border,            &Theme::bg_surface};

// Further colours by name, and the names other parts of the program give to
// the same roles, each mapped onto a field of the theme.
struct NamedField {
    std::string_view name;
    Colour Theme::*member;
};
// Several names may share one field, and such aliases follow any change to it: after an override
// of bg_floating, bg_popup and bg_modal return the new colour as well. Theme::token() searches
// kTokenNames first, so a name repeated here would never be reached.
constexpr std::array kFurtherNames{
    NamedField{"bg_selected_alt", &Theme::bg_selected_alt},
    NamedField{"bg_selected_row", &Theme::bg_selected_row},
    NamedField{"bg_faint", &Theme::bg_faint},
    NamedField{"danger_text", &Theme::danger_text},
    NamedField{"notice_bg", &Theme::notice_bg},
    NamedField{"notice_text", &Theme::notice_text},
    NamedField{"gradient_overlay", &Theme::gradient_overlay},
    NamedField{"overlay", &Theme::gradient_overlay},           // the overlay's colour under its other name
    NamedField{"tint", &Theme::tint_color},
    NamedField{"custom_tint", &Theme::tint_color},
    NamedField{"bg_popup", &Theme::bg_floating},               // pop-ups and dialog windows
    NamedField{"bg_modal", &Theme::bg_floating},
    NamedField{"chip_fill", &Theme::bg_floating},
    NamedField{"channels_default", &Theme::interactive_normal},  // resting channel and category names
    NamedField{"outline", &Theme::border},                     // (19, 18, 17, 31) in every built-in theme
    NamedField{"separator", &Theme::border},
    NamedField{"hairline", &Theme::border},
    NamedField{"soft_outline", &Theme::border},
    NamedField{"bg_card", &Theme::bg_surface},                 // opaque cards: #26231f in the dark theme
    NamedField{"card_bg", &Theme::bg_surface},
    NamedField{"raised", &Theme::bg_surface},
    NamedField{"hover_fill", &Theme::bg_selected},             // equal to bg_selected in the built-in themes
    NamedField{"icon_muted", &Theme::text_muted},
};

// Backgrounds are made opaque by an override; every other token is premultiplied.
bool opaque_when_overridden(std::size_t index) { return index <= 4 || index == 9; }

}  // namespace

std::span<const std::string_view> token_names() { return kTokenNames; }
// An index of 24 or more throws std::out_of_range, because at() checks the bound.
Colour& token_at(Theme& theme, std::size_t index) { return theme.*kTokenMembers.at(index); }
const Colour& token_at(const Theme& theme, std::size_t index) { return theme.*kTokenMembers.at(index); }

Theme Theme::from_name(std::string_view name) {
    if (name == "ash") return build(kAsh);
    if (name == "onyx") return build(kOnyx);
    if (name == "light") return build(kLight);
    return build(kDark);
}

// Walks the overridable tokens rather than the map, so unknown names are ignored without an error,
// and so are entries for text_faint, border and bg_surface.
Theme Theme::with_overrides(std::string_view name, const std::map<std::string, Colour, std::less<>>& overrides) {
    Theme theme = from_name(name);
    for (std::size_t i = 0; i < kOverridableTokens; ++i) {
        // The map's transparent comparator lets a string_view be looked up without building a
        // std::string.
        const auto found = overrides.find(kTokenNames[i]);
        if (found == overrides.end()) continue;
        const Colour c = found->second;
        // A background loses the alpha it was given: bg_primary set to (10, 20, 30, 0) is stored
        // as (10, 20, 30, 255). The other tokens keep theirs and are converted to the
        // premultiplied form the theme stores.
        token_at(theme, i) = opaque_when_overridden(i) ? Colour{c.r, c.g, c.b, 255}
                                                       : Colour::from_rgba_unmultiplied(c.r, c.g, c.b, c.a);
    }
    return theme;
}

// Matches names exactly and reads this theme's current fields, so overrides and tints show
// through. Palette entries have no name here, and an unknown name gives nullopt.
std::optional<Colour> Theme::token(std::string_view name) const {
    for (std::size_t i = 0; i < kTokenNames.size(); ++i)
        if (kTokenNames[i] == name) return token_at(*this, i);
    for (const auto& field : kFurtherNames)
        if (field.name == name) return this->*field.member;
    return std::nullopt;
}

const std::array<Theme, 2>& builtin_themes() {
    // A function-local static is initialised on the first call, even with several threads calling,
    // and the returned reference stays valid until the program's statics are destroyed.
    static const std::array<Theme, 2> themes{Theme::from_name("dark"), Theme::from_name("light")};
    return themes;
}

}  // namespace kestrava::style
