#pragma once
// App's side of the user settings window: the host its pages reach the
// session through, and the frame's step that draws it.

#include <memory>

#include "settings/host.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

struct FrameSteps;

// For the code that drives the window outside the frame's step (tests, App's own handlers).
std::unique_ptr<settings::Host> settings_host(App& app);

void settings_window_step(App& app, const FrameSteps& frame);

}  // namespace kestrava::app
