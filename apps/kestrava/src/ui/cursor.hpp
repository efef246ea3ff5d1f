#pragma once
// The pointer's shape for this frame.

namespace kestrava::ui {

enum class CursorIcon { normal, pointing_hand, text, grab, resize_horizontal, resize_vertical, not_allowed, move };

void set_cursor(CursorIcon icon);

}  // namespace kestrava::ui
