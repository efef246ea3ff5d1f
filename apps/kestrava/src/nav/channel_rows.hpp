#pragma once
// A server's channel list inside the column's scroll area: category headers,
// channel rows, threads and the people in voice channels. Rows outside the
// visible part take their height and nothing else.

#include "nav/panels.hpp"

namespace kestrava::nav {

void channel_rows(const NavFrame& frame, NavActions& actions, Id guild_id);

}  // namespace kestrava::nav
