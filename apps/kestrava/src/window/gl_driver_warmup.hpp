#pragma once
// The OpenGL driver loaded, and the window's context made, on a thread of its
// own while the program starts. With a software renderer, mapping the driver
// and compiling the first frame's shader variants are the longest parts of
// opening the window, and the variants belong to the context that compiles
// them. So the thread opens a display connection of its own, chooses the
// visual and frame buffer configuration SDL would choose, makes an OpenGL 3.3
// core context for them, and builds the painter in it on a hidden window of
// that visual, its first frame's variants compiled. The window is then made
// with that visual and takes the context (EarlyContext); when any step fails,
// the window makes its own context as before. The connection stays open as
// long as a context made on it, or until the window's own context exists
// (closing it earlier would unload the driver).

#include <memory>
#include <optional>
#include <string>

namespace ondrel_gl::painter {
class Painter;
}

namespace kestrava::window {

// The window's context and its painter, made ahead of the window.
class EarlyContext {
public:
    struct Parts;
    explicit EarlyContext(std::unique_ptr<Parts> parts);
    ~EarlyContext();  // the painter must be gone: the context and the connection go
    EarlyContext(const EarlyContext&) = delete;
    EarlyContext& operator=(const EarlyContext&) = delete;

    // Makes the context current on the X window `xid` (of the chosen visual) on this thread.
    bool make_current(unsigned long xid);
    void swap_buffers();
    void set_swap_interval(int interval);
    std::unique_ptr<ondrel_gl::painter::Painter> take_painter();

private:
    std::unique_ptr<Parts> parts_;
};

// Starts the thread unless one has started and not been ended; without an X
// display it ends at once. `early_context`: also makes the window's context.
void start_gl_driver_warmup(bool early_context = true);

// The X visual the window is to have for the early context, once the thread
// has chosen it; nullopt when no thread makes one (then the window makes its own).
std::optional<unsigned long> early_context_visual();

// Waits for the thread: the context it made, or null (none asked for, or a step failed).
std::unique_ptr<EarlyContext> take_early_context();

// Waits for the thread and closes its connection unless an early context took
// it; nothing when none started.
void end_gl_driver_warmup();

}  // namespace kestrava::window
