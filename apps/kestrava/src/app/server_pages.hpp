#pragma once
// A server's page in the main area: members, boosts or the shop.

#include "app/panel_slots.hpp"

namespace kestrava::app {

void server_page(App& app, const PanelFrame& frame, const ServerPage& page);

}  // namespace kestrava::app
