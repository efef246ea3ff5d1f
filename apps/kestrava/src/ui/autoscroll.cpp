#include "ui/autoscroll.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "ui/context.hpp"

namespace kestrava::ui::autoscroll {

namespace {

void start(Autoscroll& state, ImVec2 at) {
    state = Autoscroll{};
    state.status = Motion::still;
    state.origin = state.pointer = at;
    state.middle_held = true;
}

// Ends autoscroll; the interface sees the real pointer again from the next
// frame, but not the middle button still held from the start.
void end(Autoscroll& state) {
    if (state.middle_held) state.swallowed_button = SDL_BUTTON_MIDDLE;
    state.middle_held = false;
    state.status = Motion::off;
    state.axes_decided = false;
    state.scrolls_x = state.scrolls_y = 0;
}

bool outside_dead_zone(ImVec2 d) { return std::abs(d.x) > kDeadZone || std::abs(d.y) > kDeadZone; }

// The window that the toolkit's own wheel rule scrolls on `axis` (0 x, 1 y)
// for a pointer over `hovered`: the first of it and its parents, through
// child windows, that can scroll that way and takes the wheel. (The toolkit
// does not say whether a wheel amount was used, so the rule is asked directly.)
ImGuiID wheel_target(ImGuiWindow* hovered, int axis) {
    ImGuiWindow* window = hovered;
    if (!window) return 0;
    const auto passes_on = [axis](const ImGuiWindow* w) {
        return w->ScrollMax[axis] == 0.0f ||
               ((w->Flags & ImGuiWindowFlags_NoScrollWithMouse) && !(w->Flags & ImGuiWindowFlags_NoMouseInputs));
    };
    while ((window->Flags & ImGuiWindowFlags_ChildWindow) && passes_on(window) && window->ParentWindow)
        window = window->ParentWindow;
    if (window->ScrollMax[axis] <= 0.0f) return 0;
    // Sideways only where the area shows a horizontal scroll bar: elsewhere a
    // point or two of overflow is hidden, not meant to be scrolled to.
    if (axis == 0 && !(window->Flags & (ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysHorizontalScrollbar)))
        return 0;
    if (window->Flags & (ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMouseInputs)) return 0;
    return window->ID;
}

ImGuiMouseCursor cursor_for(ImVec2 d, bool horizontal, bool vertical) {
    const bool north = d.y < -kDeadZone, south = d.y > kDeadZone;
    const bool west = d.x < -kDeadZone, east = d.x > kDeadZone;
    if (horizontal && vertical) {
        if ((north && east) || (south && west)) return ImGuiMouseCursor_ResizeNESW;
        if ((north && west) || (south && east)) return ImGuiMouseCursor_ResizeNWSE;
        if (north || south) return ImGuiMouseCursor_ResizeNS;
        if (east || west) return ImGuiMouseCursor_ResizeEW;
        return ImGuiMouseCursor_ResizeAll;
    }
    return vertical ? ImGuiMouseCursor_ResizeNS : ImGuiMouseCursor_ResizeEW;
}

void scroll_window(ImGuiID id, int axis, float by) {
    ImGuiWindow* window = id ? ImGui::FindWindowByID(id) : nullptr;
    if (!window || by == 0.0f) return;
    if (axis == 0) ImGui::SetScrollX(window, window->Scroll.x + by);
    else ImGui::SetScrollY(window, window->Scroll.y + by);
}

}  // namespace

float speed(float offset) {
    const float distance = std::abs(offset);
    if (distance <= kDeadZone) return 0.0f;
    return std::copysign(std::pow(distance, 2.2f) * 0.008f, offset);
}

bool filter_input(Autoscroll& state, const SDL_Event& event, bool middle_is_push_to_talk) {
    if (event.type == SDL_MOUSEBUTTONUP && state.swallowed_button == event.button.button) {
        state.swallowed_button.reset();
        return false;
    }
    if (!state.on()) {
        if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_MIDDLE || middle_is_push_to_talk)
            return true;
        start(state, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        return false;
    }
    if (event.type == SDL_MOUSEMOTION) {
        state.pointer = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        if (state.dragged == 0 && outside_dead_zone({state.pointer.x - state.origin.x, state.pointer.y - state.origin.y}))
            state.dragged = 1;
        return false;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        end(state);
        state.swallowed_button = event.button.button;
        return false;
    case SDL_MOUSEBUTTONUP:
        // The middle button's own release: after a drag it ends autoscroll,
        // else autoscroll stays on until the next click.
        if (event.button.button == SDL_BUTTON_MIDDLE) {
            state.middle_held = false;
            if (state.dragged == 1) end(state);
            else state.dragged = 2;
            return false;
        }
        return true;
    case SDL_KEYDOWN:
        if (event.key.keysym.scancode != SDL_SCANCODE_ESCAPE) return true;
        end(state);
        return false;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) end(state);
        return true;
    default:
        return true;
    }
}

void hold_input(const Autoscroll& state, ImGuiIO& io) {
    if (state.on()) io.MousePos = state.origin;
    if (state.on() || state.swallowed_button == SDL_BUTTON_MIDDLE) io.MouseDown[ImGuiMouseButton_Middle] = false;
    if (state.swallowed_button == SDL_BUTTON_LEFT) io.MouseDown[ImGuiMouseButton_Left] = false;
    if (state.swallowed_button == SDL_BUTTON_RIGHT) io.MouseDown[ImGuiMouseButton_Right] = false;
}

void tick(Autoscroll& state, double now, float window_to_points) {
    if (!state.on() || !state.axes_decided) return;
    const ImVec2 d{(state.pointer.x - state.origin.x) * window_to_points,
                   (state.pointer.y - state.origin.y) * window_to_points};
    const float speed_x = state.scrolls_x ? speed(d.x) : 0.0f;
    const float speed_y = state.scrolls_y ? speed(d.y) : 0.0f;
    // The first step out of the dead zone only starts the motion; a long frame counts as 0.1 s.
    const double dt = state.status == Motion::scrolling ? std::clamp(now - state.last_time, 0.0, 0.1) : 0.0;
    state.status = speed_x != 0.0f || speed_y != 0.0f ? Motion::scrolling : Motion::still;
    state.last_time = now;
    // Held still, autoscroll asks for no frames.
    if (state.status == Motion::still) return;
    ui::context().request_repaint();
    // The view travels towards the pointer: a pointer below the press point scrolls down.
    scroll_window(state.scrolls_x, 0, speed_x * static_cast<float>(dt));
    scroll_window(state.scrolls_y, 1, speed_y * static_cast<float>(dt));
}

void show(Autoscroll& state, float window_to_points) {
    if (!state.on()) return;
    if (!state.axes_decided) {
        ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
        state.scrolls_x = wheel_target(hovered, 0);
        state.scrolls_y = wheel_target(hovered, 1);
        state.axes_decided = true;
        if (!state.scrolls_x && !state.scrolls_y) {
            // Nothing here scrolls: the interface gets the pointer back at once.
            end(state);
            ui::context().request_repaint();
            return;
        }
    }
    const ImVec2 origin{state.origin.x * window_to_points, state.origin.y * window_to_points};
    const ImVec2 d{(state.pointer.x - state.origin.x) * window_to_points,
                   (state.pointer.y - state.origin.y) * window_to_points};
    const bool horizontal = state.scrolls_x != 0, vertical = state.scrolls_y != 0;
    ImGui::SetMouseCursor(cursor_for(d, horizontal, vertical));
    paint_indicator(*ImGui::GetForegroundDrawList(), origin, horizontal, vertical);
}

void paint_indicator(ImDrawList& draw, ImVec2 o, bool horizontal, bool vertical) {
    const ImU32 dark = IM_COL32(64, 64, 64, 255);
    draw.AddCircleFilled(o, 13, IM_COL32(248, 248, 248, 240));
    draw.AddCircle(o, 13, IM_COL32(150, 150, 150, 255), 0, 1.0f);
    draw.AddCircleFilled(o, 2, dark);
    if (vertical) {
        draw.AddTriangleFilled({o.x, o.y - 10}, {o.x - 4, o.y - 5.5f}, {o.x + 4, o.y - 5.5f}, dark);
        draw.AddTriangleFilled({o.x, o.y + 10}, {o.x + 4, o.y + 5.5f}, {o.x - 4, o.y + 5.5f}, dark);
    }
    if (horizontal) {
        draw.AddTriangleFilled({o.x - 10, o.y}, {o.x - 5.5f, o.y + 4}, {o.x - 5.5f, o.y - 4}, dark);
        draw.AddTriangleFilled({o.x + 10, o.y}, {o.x + 5.5f, o.y - 4}, {o.x + 5.5f, o.y + 4}, dark);
    }
}

}  // namespace kestrava::ui::autoscroll
