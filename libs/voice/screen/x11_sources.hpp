#pragma once
// Monitors and top-level windows of an X display, for the source list.

#include <expected>
#include <string>
#include <vector>

#include "voice/screen/sources.hpp"

struct xcb_connection_t;

namespace voice::screen::x11 {

inline constexpr char kListFailed[] = "Screens and windows could not be listed";

struct Inventory {
    std::vector<DisplayInfo> displays;  // RandR monitors, numbered from 1
    std::vector<WindowInfo> windows;    // EWMH client list, else the root's top-level windows
};

// Reads what the connection's first screen shows. A window that goes away
// while it is read is left out.
Inventory read_inventory(xcb_connection_t* connection);

// Connects to `display` (empty: $DISPLAY) and builds the picker's list.
std::expected<std::vector<NativeSource>, std::string> list_sources(const std::string& display = {});

}  // namespace voice::screen::x11
