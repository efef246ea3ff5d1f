#pragma once
// The theme's background gradient, laid over the whole window so that it runs
// on across panels: its colour at a point, and a panel's part of it painted.

#include <cstdint>

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace kestrava::ui {

// `base` when the theme has no gradient (or no stops); otherwise the gradient's
// colour at `point` over the screen with the theme's overlay of `layer` (0..2)
// on top, opaque.
style::Colour gradient_color(int layer, const style::Theme& theme, style::Colour base, ImVec2 point);

// Paints the part of the theme's gradient that falls into [min, max] through
// one cached texture; nothing without a gradient.
void paint_gradient(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, float corner_radius);

// The gradient texture's height for a screen: 256 × height / width, 32..512.
std::uint32_t gradient_texture_height(ImVec2 screen);

}  // namespace kestrava::ui
