#pragma once
// The pointer's shape for this frame.

#include <optional>

namespace kestrava::ui {

enum class CursorIcon {
    normal,
    pointing_hand,
    text,
    grab,
    resize_horizontal,
    resize_vertical,
    not_allowed,
    move,
    zoom_in,
    zoom_out,
};

void set_cursor(CursorIcon icon);

// The zoom cursor the frame asked for last (the toolkit has none of its own:
// the window makes them), or none; taken once per frame by the window.
std::optional<CursorIcon> take_made_cursor();

}  // namespace kestrava::ui
