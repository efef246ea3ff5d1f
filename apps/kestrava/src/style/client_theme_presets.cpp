/*
 * Holds the gradient presets as compile-time tables and looks them up by number. Each row of
 * kPresets points to its own stop array through a span, and the lookup uses the number directly as
 * the row's index. Rows must therefore stay in id order, and the stop arrays must outlive every
 * copy handed out, which their static storage ensures.
 */
#include "style/client_theme_presets.hpp"

#include <array>

#include "i18n/i18n.hpp"

namespace kestrava::style {
namespace {

// In each of these arrays the stops rise in percent, and there are two to five of them. They
// needn't reach the ends of the line: this one runs from 6.15 to 93.07.
constexpr PresetStop s0[]{{0x56B69F, 6.15f}, {0x63BC61, 48.7f}, {0x9ECA67, 93.07f}};
constexpr PresetStop s1[]{{0xF3B336, 31.1f}, {0xEE8558, 67.09f}};
// The two middle stops share a colour, which makes a flat band from 26.38 to 49.92 percent between
// the two fades.
constexpr PresetStop s2[]{{0x3A7CA1, 5.64f}, {0x7F7EB9, 26.38f}, {0x7F7EB9, 49.92f}, {0x3A7CA1, 73.12f}};
constexpr PresetStop s3[]{{0xEFAAB3, 3.56f}, {0xEFD696, 35.49f}, {0xA6DAA2, 68.78f}};
constexpr PresetStop s4[]{{0x9F4175, 8.62f}, {0xC49064, 48.07f}, {0xA6953D, 76.04f}};
constexpr PresetStop s5[]{{0xF4ABB8, 8.5f}, {0xB1C2FC, 94.28f}};
constexpr PresetStop s6[]{{0xA4C0F7, 7.08f}, {0xA9E4E8, 34.94f}, {0xB0E2B8, 65.12f}, {0xCFDFA2, 96.23f}};
constexpr PresetStop s7[]{{0xE7DBD0, 12.92f}, {0xDFD0B2, 32.92f}, {0xE0D6A3, 52.11f}};
constexpr PresetStop s8[]{{0x48288C, 27.57f}, {0xDB7F4B, 71.25f}};
constexpr PresetStop s9[]{{0x0EB5BF, 3.94f}, {0x4C0CE0, 26.1f}, {0xA308A7, 39.82f}, {0x9A53FF, 56.89f}, {0x218BE0, 76.45f}};
constexpr PresetStop s10[]{{0x142215, 11.2f}, {0x2D4D39, 29.93f}, {0x454C32, 48.64f}, {0x5A7C58, 67.85f}, {0xA98E4B, 83.54f}};
constexpr PresetStop s11[]{{0x950909, 16.17f}, {0x000000, 72.0f}};
constexpr PresetStop s12[]{{0x5348CA, 11.21f}, {0x140730, 61.92f}};
constexpr PresetStop s13[]{{0x895240, 14.61f}, {0x8F4343, 74.62f}};
constexpr PresetStop s14[]{{0x665069, 12.84f}, {0x91A3D1, 85.99f}};
constexpr PresetStop s15[]{{0x647962, 1.91f}, {0x588575, 48.99f}, {0x6A8482, 96.35f}};
constexpr PresetStop s16[]{{0x7289DA, 4.0f}, {0x4E5D94, 96.0f}};
// Same positions and outer colours as s2, with a darker middle band; its row uses the same angle
// but the dark base.
constexpr PresetStop s17[]{{0x3A7CA1, 5.64f}, {0x58579A, 26.38f}, {0x58579A, 49.92f}, {0x3A7CA1, 73.12f}};
constexpr PresetStop s18[]{{0x01A89E, 0.0f}, {0x7D60BA, 50.0f}, {0xB43898, 100.0f}};
constexpr PresetStop s19[]{{0x857664, 14.14f}, {0x5B4421, 60.35f}};
constexpr PresetStop s20[]{{0xAF1A6C, 18.79f}, {0xC26B20, 49.76f}, {0xE7A525, 80.72f}};
constexpr PresetStop s21[]{{0x062053, 10.39f}, {0x191FBB, 26.87f}, {0x13929A, 48.31f}, {0x218573, 64.98f}, {0x051A81, 92.5f}};
constexpr PresetStop s22[]{{0x2C3FE7, 11.18f}, {0x261D83, 64.54f}};
constexpr PresetStop s23[]{{0x4645FF, 0.0f}, {0xAF01F3, 33.33f}, {0xFF6698, 66.67f}, {0xF89A03, 100.0f}};

// The second value of a row is its id and must equal its position, because nothing searches for
// it. The array's size is fixed by kClientThemePresetCount: a row too many fails to compile, but
// one too few leaves an empty preset at the end. The light flag can't be worked out from the id,
// as row 16 is light among dark neighbours.
constexpr std::array<ClientThemePreset, kClientThemePresetCount> kPresets{{
    {i18n::marked("Mint Apple"), 0, 180, true, s0},
    {i18n::marked("Citrus Sherbert"), 1, 180, true, s1},
    {i18n::marked("Retro Raincloud"), 2, 148, true, s2},
    {i18n::marked("Hanami"), 3, 38, true, s3},
    {i18n::marked("Sunrise"), 4, 154, true, s4},
    {i18n::marked("Cotton Candy"), 5, 180, true, s5},
    {i18n::marked("LoFi Vibes"), 6, 179, true, s6},
    {i18n::marked("Desert Khaki"), 7, 38, true, s7},
    {i18n::marked("Sunset"), 8, 141, false, s8},
    {i18n::marked("Chroma Glow"), 9, 128, false, s9},
    {i18n::marked("Forest"), 10, 162, false, s10},
    {i18n::marked("Crimson Moon"), 11, 64, false, s11},
    {i18n::marked("Midnight Blurple"), 12, 48, false, s12},
    {i18n::marked("Mars"), 13, 170, false, s13},
    {i18n::marked("Dusk"), 14, 180, false, s14},
    {i18n::marked("Under the Sea"), 15, 179, false, s15},
    {i18n::marked("Memory Lane"), 16, 180, true, s16},
    {i18n::marked("Retro Storm"), 17, 148, false, s17},
    {i18n::marked("Neon Nights"), 18, 180, false, s18},
    {i18n::marked("Sepia"), 19, 69, false, s19},
    {i18n::marked("Strawberry Lemonade"), 20, 161, false, s20},
    {i18n::marked("Aurora"), 21, 239, false, s21},
    {i18n::marked("Blurple Twilight"), 22, 47, false, s22},
    {i18n::marked("Hexagon"), 23, 135, false, s23},
}};

}  // namespace

// Returns a copy, but its stops still point to the arrays above and stay valid for the whole run.
std::optional<ClientThemePreset> client_theme_preset(std::uint32_t id) {
    // Ids come from settings and may be any number. With 24 rows, 23 is the last one found and 24
    // gives none.
    if (id >= kPresets.size()) return std::nullopt;
    return kPresets[id];
}

}  // namespace kestrava::style
