#pragma once
// The OpenGL driver loaded on a thread of its own while the program starts:
// with a software renderer, mapping the driver and its shader compiler is the
// longest part of opening the window, and nothing else needs that thread's
// core meanwhile. A display connection of its own chooses the visual and frame
// buffer configuration SDL would choose, which loads the driver. The window is
// then made with that visual without SDL's OpenGL set-up (which makes and
// destroys a context of its own), and its context is made on that connection
// (WarmUpContext); when a step fails, SDL makes the window and its context as
// before. The connection stays open as long as a context made on it, or until
// the window's own context exists (closing it earlier would unload the driver).

#include <memory>
#include <optional>

namespace kestrava::window {

// The window's OpenGL 3.3 core context, made on the warm-up thread's display
// connection and current on the window on the thread that made it.
class WarmUpContext {
public:
    struct Parts;
    explicit WarmUpContext(std::unique_ptr<Parts> parts);
    ~WarmUpContext();  // the context and the connection go
    WarmUpContext(const WarmUpContext&) = delete;
    WarmUpContext& operator=(const WarmUpContext&) = delete;

    void swap_buffers();
    void set_swap_interval(int interval);

private:
    std::unique_ptr<Parts> parts_;
};

// Starts the thread unless one has started and not been ended; without an X
// display it ends at once. `choose_visual`: also chooses the window's visual.
void start_gl_driver_warmup(bool choose_visual = true);

// The X visual the window is to have for a context on the warm-up thread's
// connection, once the thread has chosen it; nullopt when none was chosen
// (then SDL makes the window and its context).
std::optional<unsigned long> warm_up_visual();

// Waits for the thread; a context current on the X window `xid` (of the
// chosen visual) on this thread, or null when none can be made there.
std::unique_ptr<WarmUpContext> context_on_warm_up_display(unsigned long xid);

// Waits for the thread and closes its connection unless a context took it;
// nothing when none started.
void end_gl_driver_warmup();

}  // namespace kestrava::window
