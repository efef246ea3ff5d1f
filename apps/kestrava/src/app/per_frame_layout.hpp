#pragma once
// The signed-in window, laid out once per frame: server rail, rejoin offer,
// channel list with its draggable edge, right panel, main area, frame lines
// and user area, then the shell's steps in their order.

#include "layout/frame_geometry.hpp"
#include "store/store_view.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// `window`: the window's area below the title bar, in GUI points.
void per_frame_layout(App& app, const StoreView& view, const layout::Rect& window);

}  // namespace kestrava::app
