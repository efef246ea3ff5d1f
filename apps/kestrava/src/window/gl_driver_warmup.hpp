#pragma once
// The OpenGL driver loaded on a thread of its own while the program starts:
// with a software renderer, mapping the driver and its shader compiler is the
// longest part of opening the window, and nothing else needs that thread's
// core meanwhile. A display connection of its own asks GLX for its frame
// buffer configurations, which loads the driver; it stays open until the
// window's context exists, since closing it earlier would unload the driver.

namespace kestrava::window {

// Starts the thread unless one has started and not been ended; without an X
// display it ends at once.
void start_gl_driver_warmup();

// Waits for the thread and closes its connection; nothing when none started.
void end_gl_driver_warmup();

}  // namespace kestrava::window
