/*
 * Turns the pointer's height above or below a middle-button press into scroll per frame, and
 * paints the mark at that point. drive_autoscroll starts and ends the mode and hands active frames
 * to autoscroll_step, which keeps the timing in the same Autoscroll state.
 */
#include "chat/autoscroll.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::chat {

float autoscroll_speed(float offset) {
    const float distance = std::abs(offset);
    if (distance <= kAutoscrollDeadZone) return 0.0f;
    // At an offset of -100, 100^2.2 × 0.008 is about 201, so the result is about -201 points per
    // second.
    return std::copysign(std::pow(distance, 2.2f) * 0.008f, offset);
}

float autoscroll_step(Autoscroll& state, ImVec2 pointer, double now) {
    const float speed = autoscroll_speed(pointer.y - state.origin.y);
    // This must read moving before the next line replaces it: the old value says whether last_time
    // began a moving step.
    const double dt = state.moving ? std::clamp(now - state.last_time, 0.0, 0.1) : 0.0;
    state.moving = speed != 0.0f;
    state.last_time = now;
    return static_cast<float>(speed * dt);
}

float drive_autoscroll(Autoscroll& state, const AutoscrollInput& input) {
    if (!state.on) {
        if (!input.middle_pressed_here) return 0.0f;
        state = Autoscroll{.on = true, .moving = false, .origin = input.pointer, .last_time = input.now, .dragged = 0};
        return 0.0f;
    }
    if (input.other_button_pressed || input.escape || input.middle_pressed_here) {
        state.on = false;
        return 0.0f;
    }
    const ImVec2 d{input.pointer.x - state.origin.x, input.pointer.y - state.origin.y};
    // Sideways travel counts as a drag too, though it scrolls nothing. Only 0 can become 1, so
    // moving after a plain click has set 2 doesn't turn it into a drag.
    if (state.dragged == 0 && (std::abs(d.x) > kAutoscrollDeadZone || std::abs(d.y) > kAutoscrollDeadZone))
        state.dragged = 1;
    if (input.middle_released) {
        if (state.dragged == 1) {
            state.on = false;
            return 0.0f;
        }
        state.dragged = 2;  // a click without a drag: on until the next click
    }
    return autoscroll_step(state, input.pointer, input.now);
}

void paint_autoscroll(const Autoscroll& state, ImDrawList& draw) {
    if (!state.on) return;
    const ImVec2 o = state.origin;
    const ImU32 dark = IM_COL32(64, 64, 64, 255);
    draw.AddCircleFilled(o, 13, IM_COL32(248, 248, 248, 240));
    draw.AddCircle(o, 13, IM_COL32(150, 150, 150, 255), 0, 1.0f);
    draw.AddCircleFilled(o, 2, dark);
    draw.AddTriangleFilled({o.x, o.y - 10}, {o.x - 4, o.y - 5.5f}, {o.x + 4, o.y - 5.5f}, dark);
    draw.AddTriangleFilled({o.x, o.y + 10}, {o.x + 4, o.y + 5.5f}, {o.x - 4, o.y + 5.5f}, dark);
}

}  // namespace kestrava::chat
