#pragma once
// The labels of a list's entries (a settings sidebar's, a drop-down menu's
// rows), whole in the language shown: the list is as wide as its widest label
// needs, within the room it may take, and a label longer than that wraps onto
// a second row; past two rows it ends in "…", whole in its tooltip.

#include <span>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace kestrava::ui {

// The width that shows each label on one row in `font`, with `extra` beside
// it (the row's insets, an icon, a check box), never less than `least` nor
// more than `most`.
float width_for_labels(TextMemo& texts, std::span<const std::string_view> labels, const FontId& font, float extra,
                       float least, float most);

// `text` in `width`: one row when it fits, else two, the second ending in "…"
// when two rows are too few. Laid out once for any colour (paint_row_label
// paints it in the row's).
GalleyPtr two_row_label(TextMemo& texts, std::string_view text, const FontId& font, float width);

// The height of a row laid out `one_row` high for a label on one row, grown by
// the label's rows past the first.
float row_height_for(const Galley& label, float one_row);

// Paints a label laid out by two_row_label in `colour` from `left`, its rows
// centred on the row's middle, with its whole text as the tooltip of where it
// lies when it was cut; returns where it lies.
ImVec4 paint_row_label(ImDrawList& list, float left, float row_middle, const GalleyPtr& label, Color32 colour);

}  // namespace kestrava::ui
