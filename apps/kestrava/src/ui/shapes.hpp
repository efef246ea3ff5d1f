#pragma once
// Shape helpers: the rounded outline of the server rail icons and one pass of
// polygon clipping against a vertical line.

#include <vector>

#include "text_render/paint/mesh.hpp"

namespace kestrava::ui {

// The closed rail outline (76 points, clockwise from the top-left corner) in `rect`.
std::vector<ondrel::Pos2> outline_points(const ondrel::Rect& rect);

// The polygon cut at the vertical line x, keeping its left part (keep_left) or its right part.
std::vector<ondrel::Pos2> clip_polygon_at_x(const std::vector<ondrel::Pos2>& points, float x, bool keep_left);

}  // namespace kestrava::ui
