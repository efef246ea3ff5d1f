#pragma once
// Placing an ImGui window by the size it took: the first frame it appears
// it is laid out hidden, then placed with place_popup.

#include "ui/popup_place.hpp"

namespace kestrava::ui {

// Where the ImGui window `name` goes this frame at `anchor`, inside the
// window's margin, by the size it took in the last frame.
ImVec2 place_named_popup(const char* name, const PopupAnchor& anchor);

}  // namespace kestrava::ui
