/*
 * Supplies the add-server dialog's pictures as SVG texts, looked up by key in a constant table.
 * The keys of the template pictures are the same strings as the `key` values in add_server.cpp's
 * template table, so renaming one there without the other leaves that template without a picture.
 * The table refers to string literals, so a returned view stays valid for the whole run and
 * nothing has to be freed.
 */
#include "overlays/add_server_icons.hpp"

#include <array>
#include <utility>

namespace kestrava::overlays {
namespace {

// A macro and not a constant, because the compiler joins adjacent string literals only. It opens
// the svg element, and each entry that uses it must end with the closing tag. The drawing area is
// 110 units shown at 20 pixels, so a block of 10 units is a little under 2 pixels wide. "upload"
// writes its own opening tag for its 80-unit area, and it takes currentColor where the others have
// fixed colors.
#define KESTRAVA_ICON_OPEN R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 110 110">)"

// Blue #5865F2 and light blue #C3C8FC blocks on a 10-unit grid.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kIcons = {{
    {"create", KESTRAVA_ICON_OPEN
     R"(<rect x="10" y="20" width="90" height="70" fill="#5865F2"/><rect x="20" y="30" width="70" height="50" fill="#C3C8FC"/>)"
     R"(<rect x="50" y="35" width="10" height="40" fill="#5865F2"/><rect x="35" y="50" width="40" height="10" fill="#5865F2"/></svg>)"},
    {"gaming", KESTRAVA_ICON_OPEN
     R"(<rect x="10" y="35" width="90" height="45" fill="#5865F2"/><rect x="20" y="80" width="20" height="10" fill="#5865F2"/>)"
     R"(<rect x="70" y="80" width="20" height="10" fill="#5865F2"/><rect x="25" y="50" width="20" height="10" fill="#C3C8FC"/>)"
     R"(<rect x="30" y="45" width="10" height="20" fill="#C3C8FC"/><rect x="70" y="45" width="10" height="10" fill="#C3C8FC"/>)"
     R"(<rect x="80" y="55" width="10" height="10" fill="#C3C8FC"/></svg>)"},
    {"friends", KESTRAVA_ICON_OPEN
     R"(<rect x="15" y="20" width="30" height="30" fill="#C3C8FC"/><rect x="65" y="20" width="30" height="30" fill="#5865F2"/>)"
     R"(<rect x="5" y="60" width="50" height="35" fill="#C3C8FC"/><rect x="55" y="60" width="50" height="35" fill="#5865F2"/></svg>)"},
    {"study", KESTRAVA_ICON_OPEN
     R"(<rect x="10" y="25" width="40" height="65" fill="#5865F2"/><rect x="60" y="25" width="40" height="65" fill="#5865F2"/>)"
     R"(<rect x="20" y="35" width="20" height="5" fill="#C3C8FC"/><rect x="20" y="50" width="20" height="5" fill="#C3C8FC"/>)"
     R"(<rect x="70" y="35" width="20" height="5" fill="#C3C8FC"/><rect x="70" y="50" width="20" height="5" fill="#C3C8FC"/>)"
     R"(<rect x="50" y="30" width="10" height="60" fill="#C3C8FC"/></svg>)"},
    {"school", KESTRAVA_ICON_OPEN
     R"(<rect x="10" y="40" width="90" height="10" fill="#5865F2"/><rect x="30" y="30" width="50" height="10" fill="#5865F2"/>)"
     R"(<rect x="45" y="20" width="20" height="10" fill="#5865F2"/><rect x="20" y="50" width="70" height="40" fill="#C3C8FC"/>)"
     R"(<rect x="45" y="65" width="20" height="25" fill="#5865F2"/></svg>)"},
    {"local", KESTRAVA_ICON_OPEN
     R"(<rect x="30" y="10" width="50" height="50" fill="#5865F2"/><rect x="45" y="25" width="20" height="20" fill="#C3C8FC"/>)"
     R"(<rect x="40" y="60" width="30" height="20" fill="#5865F2"/><rect x="50" y="80" width="10" height="15" fill="#5865F2"/></svg>)"},
    {"creators", KESTRAVA_ICON_OPEN
     R"(<rect x="15" y="15" width="80" height="80" fill="#C3C8FC"/><rect x="25" y="25" width="20" height="20" fill="#5865F2"/>)"
     R"(<rect x="65" y="30" width="15" height="15" fill="#5865F2"/><rect x="30" y="65" width="15" height="15" fill="#5865F2"/>)"
     R"(<rect x="60" y="60" width="25" height="25" fill="#5865F2"/></svg>)"},
    {"intent-friends", KESTRAVA_ICON_OPEN
     R"(<rect x="20" y="15" width="30" height="30" fill="#5865F2"/><rect x="60" y="15" width="30" height="30" fill="#C3C8FC"/>)"
     R"(<rect x="10" y="55" width="90" height="40" fill="#5865F2"/><rect x="50" y="65" width="10" height="20" fill="#C3C8FC"/></svg>)"},
    {"intent-club", KESTRAVA_ICON_OPEN
     R"(<rect x="10" y="30" width="25" height="25" fill="#C3C8FC"/><rect x="42" y="15" width="26" height="26" fill="#5865F2"/>)"
     R"(<rect x="75" y="30" width="25" height="25" fill="#C3C8FC"/><rect x="5" y="65" width="100" height="30" fill="#5865F2"/></svg>)"},
    {"arrow", KESTRAVA_ICON_OPEN
     R"(<path d="M40 25 L70 55 L40 85" fill="none" stroke="#B5BAC1" stroke-width="12" stroke-linecap="square"/></svg>)"},
    {"upload", R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">)"
     R"(<circle cx="40" cy="40" r="38" fill="none" stroke="currentColor" stroke-width="2" stroke-dasharray="6 5"/>)"
     R"(<path d="M40 12l11 11h-7v14h-8V23h-7z" fill="currentColor"/></svg>)"},
}};

#undef KESTRAVA_ICON_OPEN

}  // namespace

// Compares the key with each entry in turn, exactly and with case; with eleven entries a plain
// scan is enough. Keys must stay unique, since the first match wins and a second entry of the same
// name would never be reached.
std::string_view add_server_icon_svg(std::string_view key) {
    for (const auto& [name, svg] : kIcons)
        if (name == key) return svg;
    // An unknown key gives an empty view and no error, so a caller has to check for empty before
    // treating the result as an SVG.
    return {};
}

}  // namespace kestrava::overlays
