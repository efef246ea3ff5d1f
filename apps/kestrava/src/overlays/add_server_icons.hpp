#pragma once
// The add-server dialog's drawings: the templates' and the intent answers'
// pixel-art icons (under "bytes://add-server-{key}.svg"), the row arrow and the
// upload picture, which takes the colour it is drawn in.

#include <string_view>

namespace kestrava::overlays {

// The SVG text of the icon `key` ("create", "gaming", …, "intent-friends",
// "intent-club", "arrow", "upload"); empty for any other key.
std::string_view add_server_icon_svg(std::string_view key);

}  // namespace kestrava::overlays
