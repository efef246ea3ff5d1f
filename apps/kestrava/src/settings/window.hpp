#pragma once
// The user settings window for one frame: the sidebar with the user card,
// the search box, the sections and Log Out; the page title, the close button
// and the page in its scroll area, with the section in view tracked.

#include "settings/page_table.hpp"
#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// The window's area, in front of its backdrop.
inline constexpr const char* kWindowArea = "user_settings_window";

// Draws the window in `rect`; sets `close` from its close button and Log Out.
void window(Host& host, const WindowRect& rect, const style::Theme& theme, bool& close);

// The page dispatcher: the page function of `page` in the current layout.
void page_body(Host& host, UserSettingsPage page, const style::Theme& theme);

}  // namespace kestrava::settings
