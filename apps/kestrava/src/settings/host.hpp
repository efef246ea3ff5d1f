#pragma once
// The frame's user settings step: the answers of the settings writes and of
// the synced settings read, the loads the pages need while the window is
// open, and the window itself over a dimmed backdrop, closed by Escape or a
// click outside.

#include <cstddef>
#include <optional>

#include "app/frame_steps.hpp"
#include "settings/settings_state.hpp"

namespace kestrava {
class App;
}

namespace kestrava::settings {

// Opens the window on a page; a section index also scrolls to that section.
void open_settings(App& app, UserSettingsPage page, std::optional<std::size_t> section = std::nullopt);
// Closes it and drops its unsaved edits (passwords overwritten).
void close_settings(App& app);

// "us:patch", "us:proto" and "us:proto-get", every frame.
void take_settings_answers(App& app);
// Copies the open flag; a window just opened reads the synced settings again
// (true then).
bool keep_open_flag(App& app);
// "us:settings", "us:me" and "us:connections" while open, each once.
void ensure_page_data(App& app);

// Stops the camera test once nobody looks at it: the window is closed or on
// another page than Voice & Video, and the call's camera pop-up is closed.
void stop_unwatched_camera_test(App& app);

void settings_window_step(App& app, const app::FrameSteps& frame);

}  // namespace kestrava::settings
