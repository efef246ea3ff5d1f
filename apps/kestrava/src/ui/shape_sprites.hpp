#pragma once
// Filled circles as one textured quad: a circle is rasterised once into
// ImGui's own font atlas, so a dot costs 4 vertices instead of a tessellated
// polygon with its anti-aliased fringe, and shares the draw command of
// ImGui's other shapes. Without the sprite, circles are tessellated.

#include <imgui/imgui.h>

namespace kestrava::ui {

// Adds the circle sprite to an atlas and builds it; call before the atlas's
// texture is uploaded (before ImGui's first frame).
void add_shape_sprites(ImFontAtlas& atlas);

// A filled circle in a straight ImGui colour.
void paint_circle(ImDrawList& list, ImVec2 centre, float radius, ImU32 color);

}  // namespace kestrava::ui
