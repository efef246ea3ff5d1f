#pragma once
// The Solvane Plugins page: every built-in plugin with its switch, its
// description, the error of a crash, its credits and its settings.

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

void plugins_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
