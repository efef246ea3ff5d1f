#pragma once
// The start-up's window step: starts the backend (the demo world in demo
// mode), builds the application state, opens the window and runs its loop
// until the window closes; then the exit hook, the backend's end and the
// window's.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "started_program.hpp"

namespace discord::http {
struct ClientConfig;
}  // namespace discord::http

namespace kestrava {
class App;
}  // namespace kestrava

namespace kestrava::window {

class Window;
class WindowLoop;

// Test hooks: `opened` runs once the window and its loop exist; `after_frame`
// after every frame (false closes the window, as the user would);
// `presented` once a frame is on screen.
struct RunHooks {
    std::function<void(Window&, App&, WindowLoop&)> opened;
    std::function<bool(Window&, App&)> after_frame;
    std::function<void(Window&, App&)> presented;
    bool hidden = false;
    // The fixed clock of stepped_timing (60 frames a second) in place of the real one.
    bool fixed_clock = false;
    // The client the demo downloads themes through (one that trusts a test's
    // stand-in server); none: the live backend's.
    std::shared_ptr<const discord::http::ClientConfig> theme_client;
    // The clock the demo's account connects on (Connecting, 300 ms, READY) and
    // answers on, in place of real time: one that stands still until the first
    // frame is shown makes that frame the start's, however slow it is.
    std::function<std::chrono::steady_clock::time_point()> demo_clock;
};

// How long the end waits for the network thread.
inline constexpr std::chrono::seconds kBackendEndBound{5};

std::expected<void, std::string> run_window(const StartedProgram& started, const RunHooks& hooks = {});

}  // namespace kestrava::window
