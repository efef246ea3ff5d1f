#pragma once
// The composer's Apps button right of the expression buttons: a click puts
// "/" into the text so that the command pop-up opens.

#include <imgui/imgui.h>

#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr float kAppsButtonWidth = 32.0f;

// Four small shapes around `centre`: a rounded square, a triangle, a circle
// and a four-pointed star.
void paint_apps_icon(ImDrawList& list, ImVec2 centre, ImU32 colour);

// The button with its top left at `at`, 32 × 28; whether it was clicked.
bool apps_button(ImVec2 at, const ui::Palette& palette);

}  // namespace kestrava::chat
