#pragma once
// The About page: the program's badge, name and version, what it is, and
// where new versions are found (it does not update itself).

#include <string_view>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// Where new versions are published, a setting of the build
// (KESTRAVA_RELEASES_PAGE); opened through the link guard.
std::string_view releases_page();

void about_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
