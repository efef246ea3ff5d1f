#pragma once
// The channel list's right edge: dragging it resizes the list, updates the
// stored rail-plus-list width every frame and asks for one save when the
// drag ends.

#include <optional>

namespace kestrava::layout {

// What the edge's handle did this frame.
struct EdgeInput {
    bool hovered = false;
    bool dragging = false;        // held down this frame
    bool released = false;        // the drag ended this frame
    float pointer_width = 0.0f;   // the pointer's x minus the list's left edge
};

struct EdgeStep {
    float list_width = 0.0f;
    std::optional<float> sidebar_width;  // the new stored width, when the handle responded
    bool save = false;                   // the drag ended: save the preferences now
};

class ListEdge {
public:
    // `sidebar_width`: the stored preference this frame.
    EdgeStep step(float sidebar_width, const EdgeInput& input);

private:
    std::optional<float> dragged_;  // the width the drag holds, while it lasts
};

}  // namespace kestrava::layout
