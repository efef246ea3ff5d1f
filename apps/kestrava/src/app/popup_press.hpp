#pragma once
// A pointer press this frame outside a pop-up's rectangle.

#include <imgui/imgui.h>

namespace kestrava::app {

// Any button pressed this frame outside `rect` (min x, min y, max x, max y).
bool pressed_outside(const ImVec4& rect);

}  // namespace kestrava::app
