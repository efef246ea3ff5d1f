#pragma once
// A text on one row in a fixed width: cut with "…" when longer, and then its
// whole text as the tooltip of the place it lies in, so nothing is cut
// mid-letter, drawn beyond its box or lost.

#include <string>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace kestrava::ui {

// Shows `whole` as a tooltip while `rect` is hovered: the whole of a text shown cut there.
void whole_text_tooltip(const std::string& whole, const ImVec4& rect);
// Shows the galley's whole text as a tooltip while `rect` is hovered, when the
// galley was cut to fit.
void whole_text_tooltip_if_cut(const GalleyPtr& galley, const ImVec4& rect);

// Paints `text` on one row no wider than `max_width`, anchored at `pos`; returns
// the rectangle it covers.
ImVec4 paint_fitted_text(ImDrawList& list, ImVec2 pos, Align2 anchor, std::string text, const FontId& font,
                         Color32 color, float max_width);

// A control's label centred in the box it painted (`min` to `max`, a
// button's shape): cut with "…" `margin` inside each end when longer, and then
// whole as the tooltip; drawn as that box's label for the window tests' check.
ImVec4 paint_box_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string text, const FontId& font, Color32 color,
                       float margin = 12);

// A short text a box shows whole where it can (a server's initials on its
// tile): centred in the box, drawn smaller, down to `smallest` points, when
// it is wider than the box less `margin` at each end, and past that cut as
// paint_box_label cuts.
ImVec4 paint_shrunk_box_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string text, const FontId& font,
                              Color32 color, float smallest, float margin = 4);

}  // namespace kestrava::ui
