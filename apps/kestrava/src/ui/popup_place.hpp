#pragma once
// Where a menu, submenu or pop-up goes so that it lies inside the window: on
// its side of what opened it, on the opposite side where that side lacks the
// room, then shifted inside.

#include <cstdint>

#include <imgui/imgui.h>

namespace kestrava::ui {

enum class PopupSide : std::uint8_t { below, above, right, left };

// What opens a pop-up: a rectangle (a point for a click), the side the
// pop-up prefers and the gap between them. Across the side the pop-up starts
// at the rectangle's start (its left or top edge), or ends at its end where it
// would pass the window's edge.
struct PopupAnchor {
    ImVec4 rect{0, 0, 0, 0};
    PopupSide side = PopupSide::below;
    float gap = 0.0f;

    static PopupAnchor at_point(ImVec2 point) { return {{point.x, point.y, point.x, point.y}, PopupSide::below, 0.0f}; }
};

// Margin kept between a pop-up and the window's edges.
inline constexpr float kPopupMargin = 8.0f;

// The top-left corner for a pop-up of `size` at `anchor`, inside `bounds`
// (x0, y0, x1, y1); one larger than the bounds starts at their top-left.
ImVec2 place_popup(const PopupAnchor& anchor, ImVec2 size, ImVec4 bounds);

// The window's rectangle less the margin, in points.
ImVec4 popup_bounds();

}  // namespace kestrava::ui
