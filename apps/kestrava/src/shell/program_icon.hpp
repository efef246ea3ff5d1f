#pragma once
// The program's icon: the window's own (which the taskbar and the window
// switcher show), the tray's and the installed one's, drawn by one piece of code.

#include <cstdint>
#include <vector>

namespace kestrava::shell {

inline constexpr int kWindowIconSize = 256;

// kWindowIconSize × kWindowIconSize RGBA pixels, top row first (not
// premultiplied): the product's rounded square with its light mark,
// transparent around it.
std::vector<std::uint8_t> window_icon_rgba();
// The same drawn `size` pixels wide; `marked` adds the unread dot in its top
// right corner (the tray's icon while there are unread mentions).
std::vector<std::uint8_t> program_icon_rgba(int size, bool marked);

}  // namespace kestrava::shell
