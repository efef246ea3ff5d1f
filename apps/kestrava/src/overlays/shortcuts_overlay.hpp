#pragma once
// Where the keyboard shortcuts overlay sits: its size on a screen.

#include <imgui/imgui.h>

namespace kestrava::overlays {

// 0.8 of the screen's width, at least 800 and at most 950 but never closer
// than 16 points to either edge; 0.8 of its height.
ImVec2 shortcuts_overlay_size(ImVec2 screen);

}  // namespace kestrava::overlays
