#pragma once
// The About page: the program's badge, name and version, what it is, and
// where new versions are found (it does not update itself).

#include <string_view>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// Where new versions are published; opened through the link guard.
inline constexpr std::string_view kReleasesPage = "https://github.com/kestrava/kestrava/releases";

void about_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
