#include "ui/palette.hpp"

namespace kestrava::ui {

const style::ControlColours& Palette::dark_controls() {
    static const style::ControlColours colours = style::control_colours(style::builtin_themes()[0]);
    return colours;
}

Palette Palette::light_palette() {
    Palette p;
    p.light = true;
    p.header_primary = Color32::from_rgb(0x06, 0x06, 0x07);
    p.header_secondary = Color32::from_rgb(0x59, 0x52, 0x4c);
    p.text_normal = Color32::from_rgb(0x31, 0x33, 0x38);
    p.text_muted = Color32::from_rgb(0x5c, 0x5e, 0x66);
    p.text_link = Color32::from_rgb(0x00, 0x67, 0xe0);
    p.interactive_normal = Color32::from_rgb(0x4e, 0x50, 0x58);
    p.interactive_hover = Color32::from_rgb(0x31, 0x33, 0x38);
    p.interactive_muted = Color32::from_rgb(0xc4, 0xc9, 0xce);
    p.bg_primary = Color32::from_rgb(0xfb, 0xfa, 0xf9);
    p.bg_secondary = Color32::from_rgb(0xec, 0xeb, 0xe9);
    p.bg_secondary_alt = Color32::from_rgb(0xf4, 0xf2, 0xf0);
    p.bg_tertiary = Color32::from_rgb(0xec, 0xeb, 0xe9);
    p.bg_floating = Color32::from_rgb(0xff, 0xff, 0xff);
    p.input_bg = Color32::from_rgb(0xf1, 0xef, 0xed);
    p.border = Color32::from_rgb(0xe3, 0xe5, 0xe8);
    p.card_fill = Color32::from_rgb(0xff, 0xff, 0xff);
    p.code = {hex(0x282630), hex(0x7b1926), hex(0x711a5e), hex(0x303783), hex(0x0d3e7f), hex(0x63330f),
              hex(0x6d2a10), hex(0x0b4a2a), hex(0x63330f), hex(0x4d4c57), hex(0x0a4427), hex(0x731623)};
    p.controls = style::control_colours(style::builtin_themes()[1]);
    return p;
}

}  // namespace kestrava::ui
