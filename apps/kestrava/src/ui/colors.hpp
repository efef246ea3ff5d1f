#pragma once
// Colour arithmetic of the widgets. Colours are premultiplied RGBA
// (ondrel::Color32); ImGui's draw lists take straight colours through imgui().

#include <cstdint>

#include "text_render/paint/mesh.hpp"

struct ImDrawList;

namespace kestrava::ui {

using ondrel::Color32;

// The straight ImGui colour of a premultiplied one.
std::uint32_t imgui(Color32 c);

// #rrggbb αN: an opaque colour premultiplied to alpha N, (c × N + 127) div 255.
Color32 with_alpha(Color32 opaque, std::uint8_t alpha);
// Every channel, alpha included, × f, rounded and clamped.
Color32 dimmed(Color32 c, float f);
// Red, green and blue × f, truncated; alpha kept.
Color32 darkened(Color32 c, float f);
// Every channel, alpha included, × opacity (for fading whole shapes).
Color32 faded(Color32 c, float opacity);
// What was drawn from vertex `first` on at 30 % of its opacity (an offline member's row).
void fade_to_30_percent(ImDrawList& list, int first);

}  // namespace kestrava::ui
