#pragma once
// Middle-button autoscroll over any scroll area of the window. Pressed over an
// area that can scroll, the area under the press point scrolls towards the
// pointer, faster the farther the pointer is, until a click, Escape, the
// release of a dragged middle button or the window losing focus.
//
// Three steps a frame: `filter_input` for each window event, `hold_input`
// once the toolkit's backend has read the pointer (the interface keeps seeing
// it at the press point, so the area there keeps the scrolling), `tick`
// before the layout and `show` after it.

#include <SDL.h>
#include <imgui/imgui.h>

#include <cstdint>
#include <optional>

namespace kestrava::ui::autoscroll {

inline constexpr float kDeadZone = 15.0f;

// Points per second for a pointer `offset` points from the press point along
// an axis: none within the dead zone, else |d|^2.2 × 0.008 in d's direction.
float speed(float offset);

enum class Motion : std::uint8_t { still, scrolling, off };

struct Autoscroll {
    Motion status = Motion::off;
    double last_time = 0;  // the frame time of the last tick while on
    // Window coordinates, as the window's events give them.
    ImVec2 origin{0, 0};   // where the middle button went down
    ImVec2 pointer{0, 0};  // the latest pointer position seen
    // The toolkit's windows that scroll on each axis under the press point
    // (0: none), decided by `show` in the frame of the press.
    bool axes_decided = false;
    ImGuiID scrolls_x = 0, scrolls_y = 0;
    // 0: the pointer has not yet left the dead zone; 1: it has (releasing the
    // middle button then ends autoscroll); 2: released before that (on until
    // the next click).
    std::uint8_t dragged = 0;
    bool middle_held = false;  // the press that started it is not yet released
    // The button whose press ended autoscroll: the interface sees neither that
    // press nor its release.
    std::optional<std::uint8_t> swallowed_button;

    bool on() const { return status != Motion::off; }
};

// Whether the interface receives `event`; autoscroll takes the presses and
// pointer movements that drive it. A middle press starts it unless the middle
// button is the push-to-talk key.
bool filter_input(Autoscroll& state, const SDL_Event& event, bool middle_is_push_to_talk);

// After the backend read the pointer and the buttons (window coordinates):
// while on, the pointer stands at the press point and the buttons autoscroll
// took are not held.
void hold_input(const Autoscroll& state, ImGuiIO& io);

// Before the layout: scrolls the areas found under the press point.
// `window_to_points` turns window coordinates into the interface's points.
void tick(Autoscroll& state, double now, float window_to_points);

// After the layout: in the press frame finds which axes the area under the
// press point scrolls (none: autoscroll ends); then the pointer's shape and the
// indicator at the press point, over everything.
void show(Autoscroll& state, float window_to_points);

// The indicator's arrows: up and down when `vertical`, left and right when `horizontal`.
void paint_indicator(ImDrawList& draw, ImVec2 origin, bool horizontal, bool vertical);

}  // namespace kestrava::ui::autoscroll
