#pragma once
// What a widget reports for the frame: where it is and what the pointer and
// keyboard did with it. Widgets reserve space and sense input through
// allocate() and interact().

#include <imgui/imgui.h>

#include "ui/memory.hpp"

namespace kestrava::ui {

enum class Sense : unsigned char { hover, click, click_and_focus };

struct Response {
    Id id = 0;
    ImVec2 min{0, 0};
    ImVec2 max{0, 0};
    bool hovered = false;
    bool clicked = false;            // primary button released on it
    bool secondary_clicked = false;
    bool double_clicked = false;
    bool held = false;
    bool changed = false;            // the widget changed its value this frame
    bool has_focus = false;
    bool gained_focus = false;
    bool lost_focus = false;
    bool visible = false;            // meets the clip rectangle

    ImVec2 size() const { return {max.x - min.x, max.y - min.y}; }
    ImVec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool contains(ImVec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    void mark_changed() { changed = true; }
};

// Reserves exactly `size` at the layout cursor and senses input over it.
// `id` 0 takes an id from the window's id stack and the widget's top-left corner.
Response allocate(ImVec2 size, Sense sense, Id id = 0);
// Reserves `size` at the layout cursor and senses input over [hit_min, hit_max]
// (a frame drawn around it); the response's rectangle is the sensed one.
Response allocate_sensing(ImVec2 size, ImVec2 hit_min, ImVec2 hit_max, Sense sense, Id id);
// Senses input over a rectangle without reserving layout space.
Response interact(ImVec2 min, ImVec2 max, Id id, Sense sense);

// Lets widgets laid over this one later in the frame (a row's buttons) take
// the pointer, the press and the release from it.
void allow_overlap(const Response& response);
// The pointer shows the pointing hand while the response is hovered.
void pointing_hand_on_hover(const Response& response);
// The primary button was let go this frame after a press on the widget `id`,
// wherever the pointer was dragged meanwhile.
bool released_after_press(Id id);

// The available width of the current layout.
float available_width();

}  // namespace kestrava::ui
