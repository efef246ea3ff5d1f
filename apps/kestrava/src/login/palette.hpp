#pragma once
// The colours of the login screen and the account dialogs, by theme token
// name, in ImGui's packing (0xAABBGGRR). The dark theme's values stand in
// until the theme module supplies them.

#include <array>
#include <cstdint>

namespace kestrava::login {

// A premultiplied RGBA colour as ImGui's straight-alpha packing.
constexpr std::uint32_t premultiplied(unsigned r, unsigned g, unsigned b, unsigned a) {
    auto straight = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a > 255 ? 255u : (c * 255 + a / 2) / a; };
    return straight(r) | straight(g) << 8 | straight(b) << 16 | a << 24;
}
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16 | 0xFFu << 24; }
// Red, green and blue of a colour made by rgb().
constexpr std::array<std::uint8_t, 3> rgb_bytes(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour >> 16)};
}

struct Palette {
    std::uint32_t header_primary = rgb(242, 243, 245);
    std::uint32_t header_secondary = rgb(181, 186, 193);
    std::uint32_t text_normal = rgb(219, 222, 225);
    std::uint32_t text_muted = rgb(148, 155, 164);
    std::uint32_t text_faint = rgb(0x97, 0x90, 0x8A);
    std::uint32_t text_link = rgb(0xE8, 0x8A, 0x5A);
    std::uint32_t accent = rgb(0xC4, 0x51, 0x1F);
    std::uint32_t danger = rgb(218, 55, 60);
    std::uint32_t input_bg = rgb(30, 31, 34);
    std::uint32_t bg_primary = rgb(49, 51, 56);
    std::uint32_t bg_tertiary = rgb(30, 31, 34);
    std::uint32_t bg_hover = premultiplied(32, 33, 36, 77);
    std::uint32_t bg_modal = rgb(49, 51, 56);
    std::uint32_t border = rgb(63, 65, 71);
    std::uint32_t interactive_normal = rgb(181, 186, 193);
    std::uint32_t interactive_hover = rgb(219, 222, 225);
    std::uint32_t hairline = premultiplied(19, 18, 17, 31);
};

inline constexpr Palette kDarkPalette{};

}  // namespace kestrava::login
