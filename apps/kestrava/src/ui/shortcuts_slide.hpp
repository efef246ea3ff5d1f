#pragma once
// The keyboard shortcuts sheet's slide as it opens: every shape of the
// sheet's layer moved by (0, −f × d), d the distance from the sheet's top to
// the bottom of its clip rectangle. At f = 1 a sheet centred in its clip lies
// just above it; f runs to 0 as the layers' slide runs (0.2 s, eased out).

#include <imgui/imgui.h>

#include "ui/motion.hpp"

namespace kestrava::ui {

// How far the sheet's shapes move at slide factor `f`.
ImVec2 shortcuts_slide_offset(float f, float sheet_top, float clip_bottom);

// The opening of the sheet's layer: a slide in from the offset at f = 1.
motion::Effect shortcuts_slide(float sheet_top, float clip_bottom);

}  // namespace kestrava::ui
