#pragma once
// The table of colour slots a CSS theme's translation filled: one row per
// slot with its swatch, its label and the CSS variable that gave it.

#include <span>

#include "solvane/src/theme/theme_translate.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::settings {

// The swatch of a slot's straight colour: red, green and blue premultiplied
// by its alpha, (c × a + 127) / 255.
ui::Color32 slot_swatch_colour(solvane::theme::Rgba colour);

// The rows in list order, columns 12 apart and rows 4 apart: an 18 × 18
// swatch (radius 4), the slot's label, the variable in `text_muted`.
void theme_slot_table(std::span<const solvane::theme::Mapped> slots, const style::Theme& theme);

}  // namespace kestrava::settings
