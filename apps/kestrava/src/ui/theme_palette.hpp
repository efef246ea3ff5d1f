#pragma once
// The widgets' colour set taken from a theme, and the one of the theme the
// window applied last.

#include "ui/palette.hpp"

namespace kestrava::ui {

// The widgets' colours from a theme's tokens.
Palette ui_palette(const style::Theme& theme);
// Of the theme applied last (the current theme's until one is applied).
const Palette& current_ui_palette();
void set_current_ui_palette(const Palette& palette);

}  // namespace kestrava::ui
