#pragma once
// A block of text centred in the available width: its lines wrapped at 388
// points, each line centred (the empty states of small pop-ups).

#include <string>

#include <imgui/imgui.h>

#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

inline constexpr float kCenteredTextWrap = 388;

// The text in one section, wrapped at 388 with centred lines.
GalleyPtr centered_wrapped_layout(std::string text, const FontId& font, Color32 colour);
// Paints the block with the middle of its top edge at `top_middle`.
void paint_centered_block(ImDrawList& list, ImVec2 top_middle, const GalleyPtr& block);
// Takes the full available width and the block's height and paints the block centred on it.
Response centered_wrapped_text(std::string text, const FontId& font, Color32 colour);

}  // namespace kestrava::ui
