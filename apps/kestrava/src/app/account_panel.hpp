#pragma once
// The account panel in the user area: the signed-in person, the account
// menu it opens, and the own mute and deafen switches.

#include "app/app.hpp"

namespace kestrava::app {

// Plugs the account panel into the layout's user area.
void plug_account_panel(App& app);

// The panel's status line while the connection is not up; none once connected.
std::optional<std::string> connection_line(ConnectionState state);

}  // namespace kestrava::app
