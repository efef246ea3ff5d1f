#pragma once
// The bar at the foot of a page while its edits differ from what was saved:
// "Careful — you have unsaved changes!", Reset and Save Changes. A refused
// leave makes it shake red for 0.9 s.

#include <optional>

#include <imgui/imgui.h>

#include "server_settings/actions.hpp"
#include "server_settings/draft.hpp"
#include "style/theme.hpp"

namespace kestrava::server_settings {

// The bar's rectangle: 10 points wider than the page column on each side,
// from 72 to 20 points above the window's bottom.
struct BarRect {
    ImVec2 min, max;
};
BarRect unsaved_bar_rect(float column_x, float column_width, float window_bottom);

// The sideways shift `since` seconds after a refused leave; none once 0.9 s have passed.
std::optional<float> unsaved_bar_shake(double since);

struct UnsavedBarClicks {
    bool save = false;
    bool reset = false;  // only while not saving
};
// The bar alone; the caller acts on the clicks. `shake` as unsaved_bar_shake gives it.
UnsavedBarClicks unsaved_bar_plain(const style::Theme& theme, bool saving, const BarRect& rect,
                                   std::optional<float> shake = std::nullopt);

// A save of the window's is on its way: the server, its tag, a role, the channel or an overwrite.
bool save_busy(const Draft& draft);

// The window's bar for the open page: Save Changes queues the save, Reset puts the saved copy back.
void unsaved_bar(const style::Theme& theme, Draft& draft, Actions& actions, const BarRect& rect, double now);

}  // namespace kestrava::server_settings
