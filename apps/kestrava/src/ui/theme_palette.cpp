/*
 * Copies a theme's tokens into the palette that widgets read, and keeps one such palette for the
 * whole process. The stored one is filled from the current theme on first access;
 * set_current_ui_palette then replaces it, and nothing here follows a later theme change by
 * itself. current_ui_palette hands out a reference to that single object, so a replacement shows
 * through references already held.
 */
#include "ui/theme_palette.hpp"

namespace kestrava::ui {
namespace {

Palette& current() {
    static Palette palette = ui_palette(style::current_theme());
    return palette;
}

}  // namespace

ui::Palette ui_palette(const style::Theme& theme) {
    ui::Palette p;
    p.light = theme.light;
    p.accent = theme.accent;
    p.danger = theme.danger;
    p.header_primary = theme.header_primary;
    p.header_secondary = theme.header_secondary;
    p.text_normal = theme.text_normal;
    p.text_muted = theme.text_muted;
    p.text_link = theme.text_link;
    p.interactive_normal = theme.interactive_normal;
    p.interactive_hover = theme.interactive_hover;
    p.interactive_muted = theme.interactive_muted;
    p.bg_primary = theme.bg_primary;
    p.bg_secondary = theme.bg_secondary;
    p.bg_secondary_alt = theme.bg_secondary_alt;
    p.bg_tertiary = theme.bg_tertiary;
    p.bg_floating = theme.bg_floating;
    p.input_bg = theme.input_bg;
    p.bg_hover = theme.bg_hover;
    p.bg_selected = theme.bg_selected;
    p.bg_selected_row = theme.bg_selected_row;
    p.bg_message_hover = theme.bg_message_hover;
    p.bg_mentioned = theme.bg_mentioned;
    p.border = theme.border;
    p.card_fill = theme.bg_surface;
    p.code = theme.palette;
    if (theme.tinted_flag) p.custom_tint = theme.tint_color;
    // A theme may carry a gradient object without stops; that counts as no gradient.
    p.gradient = theme.gradient && !theme.gradient->stops.empty();
    p.controls = style::control_colours(theme);
    return p;
}

const ui::Palette& current_ui_palette() { return current(); }
void set_current_ui_palette(const Palette& palette) { current() = palette; }

}  // namespace kestrava::ui
