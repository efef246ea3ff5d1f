#pragma once
// App's side of the server settings window, for the code that drives the
// window outside the frame's step (tests, the benchmark).

#include <memory>

#include "server_settings/host.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

std::unique_ptr<server_settings::Host> server_settings_host(App& app);

}  // namespace kestrava::app
