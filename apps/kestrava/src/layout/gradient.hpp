#pragma once
// A theme's background gradient laid over a rectangle as CSS lays out a
// linear gradient: angle 0 runs from the bottom up, clockwise.

#include "layout/frame_geometry.hpp"
#include "style/theme.hpp"

namespace kestrava::layout {

// The gradient's colour at (x, y) with the gradient laid over `rect`;
// before the first stop its colour, after the last stop its colour.
style::Colour gradient_colour_at(const style::Gradient& gradient, const Rect& rect, float x, float y);

}  // namespace kestrava::layout
