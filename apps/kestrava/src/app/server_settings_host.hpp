#pragma once
// App's side of the server settings window, for the code that drives the
// window outside the frame's step (tests, the benchmark).

#include <memory>

#include "discord/model/id.hpp"
#include "server_settings/host.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

std::unique_ptr<server_settings::Host> server_settings_host(App& app);
// Shows the server's tag beside one's own name, here at once and at the service
// (app/late_overlay_steps.cpp).
void set_server_tag(App& app, discord::model::Id guild);

}  // namespace kestrava::app
