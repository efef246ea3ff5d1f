#pragma once
// The direct-message home inside the column's scroll area: Friends, Message
// Requests, the "Direct Messages" heading and one row per conversation.

#include "nav/panels.hpp"

namespace kestrava::nav {

void dm_home_list(const NavFrame& frame, const NavPanelState& state, NavActions& actions);

}  // namespace kestrava::nav
