#pragma once
// Middle-button autoscroll of the message list: pressed over the list, the
// list scrolls towards the pointer, faster the farther it is from the press
// point, until a click, Escape, or the release of a dragged middle button.

#include <cstdint>

#include <imgui/imgui.h>

namespace kestrava::chat {

inline constexpr float kAutoscrollDeadZone = 15.0f;

// Points per second for a pointer `offset` points from the press point along
// the axis: none within the dead zone, else |d|^2.2 × 0.008 in d's direction.
float autoscroll_speed(float offset);

struct Autoscroll {
    bool on = false;
    bool moving = false;     // scrolled in the last step
    ImVec2 origin{0, 0};
    double last_time = 0;
    std::uint8_t dragged = 0;  // 0: not yet past the dead zone; 1: it was; 2: released before that
};

// One frame's scroll (points; positive moves down the content) for the
// pointer at `pointer` and the frame time `now`; the first moving step and
// steps after a pause scroll nothing, a long frame counts as 0.1 s.
float autoscroll_step(Autoscroll& state, ImVec2 pointer, double now);

// The input of one frame over the list; returns the scroll to apply.
struct AutoscrollInput {
    bool middle_pressed_here = false;  // pressed over the list
    bool other_button_pressed = false;
    bool middle_released = false;
    bool escape = false;
    ImVec2 pointer{0, 0};
    double now = 0;
};
float drive_autoscroll(Autoscroll& state, const AutoscrollInput& input);

// The indicator at the press point, over everything.
void paint_autoscroll(const Autoscroll& state, ImDrawList& draw);

}  // namespace kestrava::chat
