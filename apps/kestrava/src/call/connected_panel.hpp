#pragma once
// The voice-connected panel at the top of the sidebar's dock, its
// connection statistics pop-up, and the bar that offers the last call again.

#include "layout/frame_geometry.hpp"
#include "style/theme.hpp"

namespace kestrava::call {
class Host;
}

namespace kestrava::call {

// Draws the panel at the top of `dock` (inset 6 points) while a call exists
// and carries out its clicks; false without a call (nothing drawn).
bool connected_panel(call::Host& host, const style::Theme& theme, const layout::Rect& dock);

// The rejoin bar's content in its rectangle: which of its two controls was clicked.
struct RejoinClicks {
    bool reconnect = false;
    bool dismiss = false;
};
RejoinClicks rejoin_offer(const style::Theme& theme, const layout::Rect& rect);

}  // namespace kestrava::call
