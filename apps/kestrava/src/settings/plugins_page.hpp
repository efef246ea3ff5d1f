#pragma once
// The Solvane Plugins page: every built-in plugin with its switch, its
// description, the error of a crash, its credits and its settings.

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;
struct SettingsWindow;

void plugins_page(Host& host, const style::Theme& theme);

// Hands the plugins' pending save to the background writer once it is due
// (`now`, the toolkit's time) or at once with `now_anyway`.
void write_pending_plugin_save(SettingsWindow& window, bool now_anyway, double now);

}  // namespace kestrava::settings
