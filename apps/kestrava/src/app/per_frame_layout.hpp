#pragma once
// The signed-in window, laid out once per frame: server rail, rejoin offer,
// channel list with its draggable edge, right panel, main area, frame lines
// and user area, then the shell's steps in their order.

#include <functional>

#include "layout/frame_geometry.hpp"
#include "style/theme.hpp"
#include "store/store_view.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Fills a region's opaque background under everything the frame draws (a
// cheap clear where rasterising is done in software); false when the host
// cannot, and the region paints its own background.
using BackdropFill = std::function<bool(const layout::Rect& rect, style::Colour colour)>;

// `window`: the window's area below the title bar, in GUI points.
void per_frame_layout(App& app, const StoreView& view, const layout::Rect& window, const BackdropFill& backdrop = {});

}  // namespace kestrava::app
