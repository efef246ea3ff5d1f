#pragma once
// The Connections section of the Connected Apps page: provider tiles that
// start a link, the linked accounts' cards, and every request about them with
// its answer.

#include <optional>
#include <string_view>

#include "style/theme.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Draws into the current layout; consumes its answers first.
void connections_section(App& app, const style::Theme& theme);

// One of the section's dialogs is open over the settings window.
bool connections_dialog_open(App& app);

// Starts the authorize request of a provider ("conn:auth:" + type).
void start_authorize(App& app, std::string_view type, std::optional<std::string_view> handle);

}  // namespace kestrava::app
