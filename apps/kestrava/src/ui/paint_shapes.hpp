#pragma once
// Small painted shapes: a left-to-right gradient card, the banner's
// sparkles, the hexagon standing in for a missing glyph, colour swatches.

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::ui {

// A rounded rectangle filled left to right from `left` to `right`.
void paint_gradient_rect(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 left, Color32 right, float radius);
// A four-pointed star of radius `r` around (cx, cy).
void paint_sparkle(ImDrawList& list, Color32 colour, float cx, float cy, float r);
// A hexagon outline `size` high with a small filled one inside.
void paint_hex_glyph(ImDrawList& list, Color32 colour, float cx, float cy, float size);

// Allocates an 18 × 18 item at the cursor and fills it with `straight`
// premultiplied, corner radius 4.
void color_swatch(Color32 straight);

}  // namespace kestrava::ui
