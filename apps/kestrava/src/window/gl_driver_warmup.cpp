#include "window/gl_driver_warmup.hpp"

#include <epoxy/glx.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "util/driver_options.hpp"
#include "util/named_thread.hpp"

namespace kestrava::window {
namespace {

// Before main, while the process has one thread: every program that opens this
// window (the first frame's three shader compiles 48 ms of CPU instead of 90;
// a frame of the voice page with nine cameras 25 ms of CPU instead of 34).
const bool quick_shader_compiles = (util::driver_options::prefer_quick_shader_compiles(), true);
const bool fewer_rasteriser_threads =
    (util::driver_options::limit_rasteriser_threads(std::thread::hardware_concurrency()), true);

}  // namespace

struct WarmUpContext::Parts {
    Display* display = nullptr;
    GLXContext context = nullptr;
    unsigned long drawable = 0;
};

WarmUpContext::WarmUpContext(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

WarmUpContext::~WarmUpContext() {
    glXMakeCurrent(parts_->display, None, nullptr);
    glXDestroyContext(parts_->display, parts_->context);
    XCloseDisplay(parts_->display);
}

void WarmUpContext::swap_buffers() { glXSwapBuffers(parts_->display, parts_->drawable); }

// As SDL sets it: the first of the extensions the screen has.
void WarmUpContext::set_swap_interval(int interval) {
    const int screen = DefaultScreen(parts_->display);
    if (epoxy_has_glx_extension(parts_->display, screen, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(parts_->display, parts_->drawable, interval);
    else if (epoxy_has_glx_extension(parts_->display, screen, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(static_cast<unsigned>(interval));
    else if (epoxy_has_glx_extension(parts_->display, screen, "GLX_SGI_swap_control"))
        glXSwapIntervalSGI(interval);
}

namespace {

// The visual and frame buffer configuration SDL chooses for a double-buffered
// window with its default sizes (red 3, green 3, blue 2, depth 16): a
// DirectColor visual first where the screen lists the visual types, then any.
struct ChosenConfig {
    XVisualInfo* visual = nullptr;  // XFree'd by the caller
    GLXFBConfig config = nullptr;
};

std::optional<ChosenConfig> choose_sdl_config(Display* display, int screen) {
    const bool visual_types = epoxy_has_glx_extension(display, screen, "GLX_EXT_visual_info");
    int visual_attributes[] = {GLX_RGBA, GLX_RED_SIZE, 3, GLX_GREEN_SIZE, 3, GLX_BLUE_SIZE, 2, GLX_DOUBLEBUFFER,
                               GLX_DEPTH_SIZE, 16, None, None, None};
    int config_attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 3, GLX_GREEN_SIZE, 3, GLX_BLUE_SIZE, 2,
                               GLX_DOUBLEBUFFER, True, GLX_DEPTH_SIZE, 16, None, None, None};
    int* visual_type = visual_types ? &visual_attributes[10] : nullptr;
    int* config_type = visual_types ? &config_attributes[12] : nullptr;
    for (int* type : {visual_type, config_type})
        if (type) type[0] = GLX_X_VISUAL_TYPE_EXT, type[1] = GLX_DIRECT_COLOR_EXT;

    XVisualInfo* visual = glXChooseVisual(display, screen, visual_attributes);
    if (!visual && visual_type) {
        *visual_type = None;
        visual = glXChooseVisual(display, screen, visual_attributes);
    }
    if (!visual) return std::nullopt;
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, config_attributes, &count);
    if (!configs && config_type) {
        *config_type = None;
        configs = glXChooseFBConfig(display, screen, config_attributes, &count);
    }
    if (!configs || count == 0) {
        if (configs) XFree(configs);
        XFree(visual);
        return std::nullopt;
    }
    ChosenConfig chosen{visual, configs[0]};
    XFree(configs);
    return chosen;
}

// Xlib's default handler ends the process on any protocol error, and a driver
// without an OpenGL 3.3 core context answers the request for one with an error
// (GLXBadFBConfig, BadMatch): while a trap is set, errors on its connection are
// counted instead, so the window can fall back to SDL's context. The handler is
// the process's; errors on other connections go to the one it replaced.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : display_(display) {
        errors_ = 0;
        trapped_ = display;
        previous_ = XSetErrorHandler(&XErrorTrap::handle);
    }
    ~XErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
        trapped_ = nullptr;
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server's answers to what was sent, and whether any was an error.
    bool failed() {
        XSync(display_, False);
        return errors_ > 0;
    }

private:
    static int handle(Display* display, XErrorEvent* event) {
        if (display == trapped_) {
            ++errors_;
            return 0;
        }
        return previous_ ? previous_(display, event) : 0;
    }

    Display* display_;
    // One trap at a time: only the window's thread sets one, while it makes the context.
    static inline std::atomic<Display*> trapped_ = nullptr;
    static inline std::atomic<int> errors_ = 0;
    static inline int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// An OpenGL 3.3 core context with the attributes SDL gives one; null when the
// driver has none.
GLXContext create_core_context(Display* display, int screen, GLXFBConfig config) {
    if (!epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_profile")) return nullptr;
    int attributes[11] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                          GLX_CONTEXT_PROFILE_MASK_ARB,  GLX_CONTEXT_CORE_PROFILE_BIT_ARB};
    int next = 6;
    if (epoxy_has_glx_extension(display, screen, "GLX_ARB_context_flush_control")) {
        attributes[next++] = GLX_CONTEXT_RELEASE_BEHAVIOR_ARB;
        attributes[next++] = GLX_CONTEXT_RELEASE_BEHAVIOR_FLUSH_ARB;
    }
    if (epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_robustness")) {
        attributes[next++] = GLX_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB;
        attributes[next++] = GLX_NO_RESET_NOTIFICATION_ARB;
    }
    attributes[next] = None;
    XErrorTrap trap(display);
    GLXContext context = glXCreateContextAttribsARB(display, config, nullptr, True, attributes);
    if (trap.failed()) {
        if (context) glXDestroyContext(display, context);
        return nullptr;
    }
    return context;
}

// Makes `context` current on the X window `xid`; false when the server refused.
bool make_current(Display* display, unsigned long xid, GLXContext context) {
    XErrorTrap trap(display);
    const bool made = glXMakeCurrent(display, xid, context);
    return !trap.failed() && made;
}

struct Warmup {
    std::mutex mutex;
    std::thread thread;
    // Written by the thread, read after it is joined.
    Display* display = nullptr;
    std::optional<ChosenConfig> chosen;
    // The chosen visual, set once by the thread (nullopt when it chose none).
    std::promise<std::optional<unsigned long>> visual_promise;
    std::shared_future<std::optional<unsigned long>> visual = visual_promise.get_future().share();

    // A run that never opened its window.
    ~Warmup() { finish(); }
    void join() {
        if (thread.joinable()) thread.join();
    }
    void finish() {
        join();
        if (chosen) XFree(std::exchange(chosen, std::nullopt)->visual);
        if (display) XCloseDisplay(std::exchange(display, nullptr));
    }
};

Warmup& warmup() {
    static Warmup state;
    return state;
}

void run_warmup(Warmup& state, bool choose_visual) {
    std::optional<unsigned long> visual;
    if (Display* display = XOpenDisplay(nullptr)) {
        state.display = display;
        const int screen = DefaultScreen(display);
        if (choose_visual) {
            state.chosen = choose_sdl_config(display, screen);  // loads the driver
            if (state.chosen) visual = state.chosen->visual->visualid;
        } else {
            int count = 0;  // asking for the configurations loads the driver
            if (GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count)) XFree(configs);
        }
    }
    state.visual_promise.set_value(visual);
}

}  // namespace

void start_gl_driver_warmup(bool choose_visual) {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    if (state.thread.joinable()) return;
    state.visual_promise = {};
    state.visual = state.visual_promise.get_future().share();
    if (auto thread = util::start_named_thread("kestrava-gl",
                                               [&state, choose_visual] { run_warmup(state, choose_visual); }))
        state.thread = std::move(*thread);
    else
        state.visual_promise.set_value(std::nullopt);
}

std::optional<unsigned long> warm_up_visual() {
    auto& state = warmup();
    std::shared_future<std::optional<unsigned long>> visual;
    {
        std::lock_guard lock(state.mutex);
        if (!state.thread.joinable()) return std::nullopt;
        visual = state.visual;
    }
    return visual.get();
}

std::unique_ptr<WarmUpContext> context_on_warm_up_display(unsigned long xid) {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    state.join();
    if (!state.display || !state.chosen) return nullptr;
    auto parts = std::make_unique<WarmUpContext::Parts>();
    parts->display = state.display;
    parts->context = create_core_context(state.display, DefaultScreen(state.display), state.chosen->config);
    if (!parts->context) return nullptr;
    if (!make_current(state.display, xid, parts->context)) {
        glXDestroyContext(state.display, parts->context);
        return nullptr;
    }
    parts->drawable = xid;
    XFree(std::exchange(state.chosen, std::nullopt)->visual);
    state.display = nullptr;  // the context owns it now
    return std::make_unique<WarmUpContext>(std::move(parts));
}

void end_gl_driver_warmup() {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    state.finish();
}

}  // namespace kestrava::window
