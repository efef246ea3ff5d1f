#pragma once
// The colours the widgets read, by the theme's token names. The active theme
// fills one each frame; until themes exist, dark() stands in.

#include <array>
#include <optional>

#include "style/controls.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::ui {

struct Palette {
    static constexpr Color32 hex(std::uint32_t rgb) {
        return Color32::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                 static_cast<std::uint8_t>(rgb));
    }
    bool light = false;
    Color32 accent = Color32::from_rgb(0x58, 0x65, 0xf2);
    Color32 danger = Color32::from_rgb(0xda, 0x37, 0x3c);
    Color32 header_primary = Color32::from_rgb(0xf2, 0xf3, 0xf5);
    Color32 header_secondary = Color32::from_rgb(0xb6, 0xae, 0xa6);
    Color32 text_normal = Color32::from_rgb(0xdb, 0xde, 0xe1);
    Color32 text_muted = Color32::from_rgb(0x94, 0x9b, 0xa4);
    Color32 text_link = Color32::from_rgb(0x00, 0xa8, 0xfc);
    Color32 interactive_normal = Color32::from_rgb(0xb5, 0xba, 0xc1);
    Color32 interactive_hover = Color32::from_rgb(0xdb, 0xde, 0xe1);
    Color32 interactive_muted = Color32::from_rgb(0x4e, 0x50, 0x58);
    Color32 bg_primary = Color32::from_rgb(0x19, 0x17, 0x15);
    Color32 bg_secondary = Color32::from_rgb(0x11, 0x0f, 0x0e);
    Color32 bg_secondary_alt = Color32::from_rgb(0x20, 0x1d, 0x1b);
    Color32 bg_tertiary = Color32::from_rgb(0x11, 0x0f, 0x0e);
    Color32 bg_floating = Color32::from_rgb(0x11, 0x12, 0x14);
    Color32 input_bg = Color32::from_rgb(0x22, 0x1f, 0x1c);
    Color32 bg_hover = style::gray_alpha(41 / 255.0f);
    Color32 bg_selected = style::gray_alpha(31 / 255.0f);
    Color32 bg_selected_row = style::gray_alpha(51 / 255.0f);
    Color32 bg_message_hover = style::gray_alpha(15 / 255.0f);
    Color32 bg_mentioned = Color32::from_rgba_unmultiplied(0xc4, 0x51, 0x1f, 31);
    Color32 border = Color32::from_rgb(0x2b, 0x2d, 0x31);
    // The opaque fill of framed cards (embeds, bot containers and file cards).
    Color32 card_fill = Color32::from_rgb(38, 35, 31);
    // The theme's twelve code colours, for highlighted code blocks.
    std::array<Color32, 12> code{hex(0xe8e8ec), hex(0xffadaa), hex(0xffa5e9), hex(0xb1c0ff), hex(0x9dc6fa), hex(0xf6b463),
                                 hex(0xf2b696), hex(0x93d0a6), hex(0xf6b463), hex(0xaeaeb6), hex(0x98d4aa), hex(0xffadaa)};
    // The theme paints a colour gradient behind the window: fields leave their fill out.
    bool gradient = false;
    // The theme's custom tint colour, when it carries one.
    std::optional<Color32> custom_tint;
    // Switches, check boxes, sliders and field frames (style/controls.hpp).
    style::ControlColours controls = dark_controls();

    static const style::ControlColours& dark_controls();
    static Palette dark() { return {}; }
    static Palette light_palette();
};

// The warm grey #9e968f at an alpha byte.
inline Color32 warm_gray(std::uint8_t alpha) { return style::gray_alpha(alpha / 255.0f); }

}  // namespace kestrava::ui
