/*
 * Tracks a drag of the list's edge: dragged_ overrides the stored width until the release, which
 * asks for a save and clears it.
 */
#include "layout/list_edge.hpp"

#include <algorithm>

#include "layout/frame_geometry.hpp"

namespace kestrava::layout {

EdgeStep ListEdge::step(float sidebar_width, const EdgeInput& input) {
    EdgeStep out;
    if (input.dragging) dragged_ = std::clamp(input.pointer_width, kListMinWidth, kListMaxWidth);
    out.list_width = dragged_.value_or(channel_list_width(sidebar_width));
    // A pointer at 400 is held to 360 and stored as 432.
    if (input.hovered || input.dragging || input.released) out.sidebar_width = sidebar_width_for(out.list_width);
    if (input.released && dragged_) {
        out.save = true;
        dragged_.reset();
    }
    return out;
}

}  // namespace kestrava::layout
