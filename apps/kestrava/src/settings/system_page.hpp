#pragma once
// The System page: the push-to-talk switch and shortcut, and the built-in
// shortcuts of the shortcut sheet's table as key caps.

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

void system_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
