#pragma once
// Vertical gradients painted into a draw list: a rounded rectangle in the top
// colour, a band in the bottom colour and a blended mesh between them on the
// white texel.

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace kestrava::ui::profile {

struct Corners {
    float nw = 0, ne = 0, sw = 0, se = 0;
};

// Top colour above rect top + inset, a blend down to the bottom corners, the
// bottom colour below.
void gradient_fill(ImDrawList& list, ImVec2 min, ImVec2 max, Corners radii, style::Colour top, style::Colour bottom,
                   float inset);
// The card background of a themed profile: the plain colours as a border of
// `border` points, the card colours inside.
void themed_card(ImDrawList& list, ImVec2 min, ImVec2 max, float radius, float border, style::Colour primary,
                 style::Colour accent, style::Colour card_primary, style::Colour card_accent);

}  // namespace kestrava::ui::profile
