#pragma once
// The window's own icon, which the taskbar and the window switcher show.

#include <cstdint>
#include <vector>

namespace kestrava::window {

inline constexpr int kWindowIconSize = 256;

// 256 × 256 RGBA pixels, top row first (not premultiplied): the product's
// rounded square with its light mark, transparent around it.
std::vector<std::uint8_t> window_icon_rgba();
// The same drawn `size` pixels wide; `marked` adds the unread dot in its top
// right corner (the tray's icon while there are unread mentions).
std::vector<std::uint8_t> window_icon_rgba(int size, bool marked);

}  // namespace kestrava::window
