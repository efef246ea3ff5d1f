#include "window/gl_driver_warmup.hpp"

#include <epoxy/glx.h>

#include <mutex>
#include <utility>
#include <thread>

#include "util/named_thread.hpp"

namespace kestrava::window {
namespace {

struct Warmup {
    std::mutex mutex;
    std::thread thread;
    Display* display = nullptr;  // written by the thread, read after it is joined

    // A run that never opened its window.
    ~Warmup() { finish(); }
    void finish() {
        if (!thread.joinable()) return;
        thread.join();
        if (display) XCloseDisplay(std::exchange(display, nullptr));
    }
};

Warmup& warmup() {
    static Warmup state;
    return state;
}

void load_driver(Warmup& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int count = 0;
    if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count)) XFree(configs);
    state.display = display;
}

}  // namespace

void start_gl_driver_warmup() {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    if (state.thread.joinable()) return;
    if (auto thread = util::start_named_thread("kestrava-gl", [&state] { load_driver(state); }))
        state.thread = std::move(*thread);
}

void end_gl_driver_warmup() {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    state.finish();
}

}  // namespace kestrava::window
