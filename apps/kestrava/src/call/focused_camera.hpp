#pragma once
// The focused participant's camera shown large above a voice channel's
// tiles: the picture fitted into its box with the person's name, a double
// click for full screen and a secondary click for the person's menu.

#include <optional>

#include "call/video_grid.hpp"

namespace kestrava::call_ui {

// Where the enlarged picture goes in the content area of height H: all of
// it but a strip of min(0.24 H, 118) at the bottom, less a 12-point gap;
// the strip is left for the tiles.
struct FocusedLayout {
    Box video{};
    Box tiles{};
};
FocusedLayout focused_layout(Box content);

// Draws the focused participant's camera in `content` and returns the area
// left for the tiles: all of `content` while nobody is focused, or when the
// focused participant has no picture (the focus is then cleared).
Box focused_camera(call::Host& host, Box content, Id channel);

}  // namespace kestrava::call_ui
