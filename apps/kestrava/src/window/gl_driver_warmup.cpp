#include "window/gl_driver_warmup.hpp"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "text_render/gl/antialiasing.hpp"
#include "text_render/gl/painter.hpp"
#include "util/named_thread.hpp"

namespace kestrava::window {

using ondrel_gl::painter::Painter;

struct EarlyContext::Parts {
    Display* display = nullptr;
    GLXContext context = nullptr;
    std::unique_ptr<Painter> painter;
    // The never shown window the context was made current on first, until the real one takes it.
    ::Window hidden = 0;
    Colormap colormap = 0;
    unsigned long drawable = 0;  // the real window, once current on it

    void drop_hidden_window() {
        if (hidden) XDestroyWindow(display, std::exchange(hidden, 0));
        if (colormap) XFreeColormap(display, std::exchange(colormap, 0));
    }
};

EarlyContext::EarlyContext(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

EarlyContext::~EarlyContext() {
    if (parts_->painter) {  // never handed to a window
        if (!parts_->drawable) glXMakeCurrent(parts_->display, parts_->hidden, parts_->context);
        parts_->painter->destroy();
        parts_->painter.reset();
    }
    glXMakeCurrent(parts_->display, None, nullptr);
    glXDestroyContext(parts_->display, parts_->context);
    parts_->drop_hidden_window();
    XCloseDisplay(parts_->display);
}

bool EarlyContext::make_current(unsigned long xid) {
    if (!glXMakeCurrent(parts_->display, xid, parts_->context)) return false;
    parts_->drawable = xid;
    parts_->drop_hidden_window();
    return true;
}

void EarlyContext::swap_buffers() { glXSwapBuffers(parts_->display, parts_->drawable); }

// As SDL sets it: the first of the extensions the screen has.
void EarlyContext::set_swap_interval(int interval) {
    const int screen = DefaultScreen(parts_->display);
    if (epoxy_has_glx_extension(parts_->display, screen, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(parts_->display, parts_->drawable, interval);
    else if (epoxy_has_glx_extension(parts_->display, screen, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(static_cast<unsigned>(interval));
    else if (epoxy_has_glx_extension(parts_->display, screen, "GLX_SGI_swap_control"))
        glXSwapIntervalSGI(interval);
}

std::unique_ptr<Painter> EarlyContext::take_painter() { return std::move(parts_->painter); }

namespace {

// The visual and frame buffer configuration SDL chooses for a double-buffered
// window with its default sizes (red 3, green 3, blue 2, depth 16): a
// DirectColor visual first where the screen lists the visual types, then any.
struct ChosenConfig {
    XVisualInfo* visual = nullptr;  // XFree'd by the caller
    GLXFBConfig config = nullptr;
};

std::optional<ChosenConfig> choose_config(Display* display, int screen) {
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

// An OpenGL 3.3 core context with the attributes SDL gives one.
GLXContext create_context(Display* display, int screen, GLXFBConfig config) {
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
    return glXCreateContextAttribsARB(display, config, nullptr, True, attributes);
}

// A window of `visual` that is never shown: the context's drawable until the real one exists.
::Window hidden_window(Display* display, int screen, const XVisualInfo& visual, Colormap& colormap) {
    const ::Window root = RootWindow(display, screen);
    colormap = XCreateColormap(display, root, visual.visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    return XCreateWindow(display, root, 0, 0, 1, 1, 0, visual.depth, InputOutput, visual.visual,
                         CWColormap | CWBorderPixel, &attributes);
}

struct Warmup {
    std::mutex mutex;
    std::thread thread;
    // Written by the thread, read after it is joined.
    Display* display = nullptr;
    std::unique_ptr<EarlyContext::Parts> early;
    // The chosen visual, set once by the thread (nullopt when it makes no context).
    std::promise<std::optional<unsigned long>> visual_promise;
    std::shared_future<std::optional<unsigned long>> visual = visual_promise.get_future().share();

    // A run that never opened its window.
    ~Warmup() { finish(); }
    void join() {
        if (thread.joinable()) thread.join();
    }
    void finish() {
        join();
        if (early) EarlyContext unused(std::move(early));  // its painter and context go
        if (display) XCloseDisplay(std::exchange(display, nullptr));
    }
};

Warmup& warmup() {
    static Warmup state;
    return state;
}

// The context on a hidden window, the painter built in it and its first
// frame's variants compiled; null when a step fails. `visual_chosen` is told
// the visual once the context is current.
std::unique_ptr<EarlyContext::Parts> make_early_context(Display* display, int screen, const ChosenConfig& chosen,
                                                        const std::function<void(unsigned long)>& visual_chosen) {
    auto parts = std::make_unique<EarlyContext::Parts>();
    parts->display = display;
    parts->context = create_context(display, screen, chosen.config);
    if (!parts->context) return nullptr;
    parts->hidden = hidden_window(display, screen, *chosen.visual, parts->colormap);
    if (!glXMakeCurrent(display, parts->hidden, parts->context)) {
        glXDestroyContext(display, parts->context);
        parts->drop_hidden_window();
        return nullptr;
    }
    visual_chosen(chosen.visual->visualid);
    ondrel_gl::antialiasing::store_from_env();  // the glyph program has the LCD filter only when asked for
    if (auto painter = Painter::create("", std::nullopt, false)) {
        (*painter)->compile_first_frame_variants();
        parts->painter = std::move(*painter);
    }
    glXMakeCurrent(display, None, nullptr);
    return parts;
}

void run_warmup(Warmup& state, bool early_context) {
    bool visual_told = false;
    const auto tell_visual = [&](std::optional<unsigned long> visual) {
        if (!std::exchange(visual_told, true)) state.visual_promise.set_value(visual);
    };
    Display* display = XOpenDisplay(nullptr);
    if (!display) return tell_visual(std::nullopt);
    state.display = display;
    const int screen = DefaultScreen(display);
    if (!early_context) {
        int count = 0;  // asking for the configurations loads the driver
        if (GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count)) XFree(configs);
        return tell_visual(std::nullopt);
    }
    if (const auto chosen = choose_config(display, screen)) {
        state.early = make_early_context(display, screen, *chosen, [&](unsigned long visual) { tell_visual(visual); });
        XFree(chosen->visual);
    }
    if (state.early) state.display = nullptr;  // the early context owns it now
    tell_visual(std::nullopt);
}

}  // namespace

void start_gl_driver_warmup(bool early_context) {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    if (state.thread.joinable()) return;
    state.visual_promise = {};
    state.visual = state.visual_promise.get_future().share();
    if (auto thread = util::start_named_thread("kestrava-gl",
                                               [&state, early_context] { run_warmup(state, early_context); }))
        state.thread = std::move(*thread);
    else
        state.visual_promise.set_value(std::nullopt);
}

std::optional<unsigned long> early_context_visual() {
    auto& state = warmup();
    std::shared_future<std::optional<unsigned long>> visual;
    {
        std::lock_guard lock(state.mutex);
        if (!state.thread.joinable()) return std::nullopt;
        visual = state.visual;
    }
    return visual.get();
}

std::unique_ptr<EarlyContext> take_early_context() {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    if (!state.thread.joinable()) return nullptr;
    state.join();
    if (!state.early) return nullptr;  // the connection waits for end_gl_driver_warmup
    return std::make_unique<EarlyContext>(std::move(state.early));
}

void end_gl_driver_warmup() {
    auto& state = warmup();
    std::lock_guard lock(state.mutex);
    state.finish();
}

}  // namespace kestrava::window
