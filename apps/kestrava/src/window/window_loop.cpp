#include "window/window_loop.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include "window/shell_layout.hpp"

namespace kestrava::window {

namespace {

// The window's X11 id, for the web views that live inside it; 0 elsewhere.
std::uint64_t x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

}  // namespace

LoopTiming real_timing() {
    return {.now = [] { return std::chrono::steady_clock::now(); },
            .wait = [](SDL_Event& event, std::optional<std::chrono::milliseconds> timeout) {
                if (!timeout) return SDL_WaitEvent(&event) == 1;
                return SDL_WaitEventTimeout(&event, static_cast<int>(timeout->count())) == 1;
            }};
}

WindowLoop::WindowLoop(Window& window, App& app, std::shared_ptr<RepaintSignal> repaint, LoopTiming timing)
    : window_(window), app_(app), repaint_(std::move(repaint)), timing_(std::move(timing)) {}

bool WindowLoop::minimized() const { return (SDL_GetWindowFlags(window_.sdl()) & SDL_WINDOW_MINIMIZED) != 0; }

void WindowLoop::lay_out(App& app, const StoreView& view) {
    act_on(title_bar({.title = window_title(app), .system_title_bar = window_.system_title_bar()}));
    main_area(app, view);
    app.captcha().frame(app.login_hooks(), x11_window(window_.sdl()), window_.pixels_per_point(), login::kDarkPalette);
}

void WindowLoop::act_on(TitleBarAction action) {
    switch (action) {
    case TitleBarAction::close: quit_ = true; break;
    case TitleBarAction::minimise: SDL_MinimizeWindow(window_.sdl()); break;
    case TitleBarAction::maximise:
        if (SDL_GetWindowFlags(window_.sdl()) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_.sdl());
        else SDL_MaximizeWindow(window_.sdl());
        break;
    case TitleBarAction::none: break;
    }
}

void WindowLoop::note_placement() {
    const auto flags = SDL_GetWindowFlags(window_.sdl());
    if (flags & SDL_WINDOW_MINIMIZED) return;
    Placement placement;
    SDL_GetWindowPosition(window_.sdl(), &placement.x, &placement.y);
    SDL_GetWindowSize(window_.sdl(), &placement.width, &placement.height);
    placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    app_.set_placement(placement);
}

bool WindowLoop::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_MAXIMIZED || event.window.event == SDL_WINDOWEVENT_RESTORED)
            note_placement();
    }
    // A wake-up from another thread only moves the next repaint.
    if (event.type >= SDL_USEREVENT) return true;
    if (window_.feed(event)) had_input_ = true;
    return true;
}

void WindowLoop::run(const std::function<bool()>& after_frame) {
    note_placement();
    bool frame_due = true;
    while (!quit_) {
        if (frame_due) {
            repaint_->take_due(timing_.now());
            window_.frame([&] { app_.update(*this); });
            ++frames_;
            had_input_ = false;
            if (after_frame && !after_frame()) break;
            window_.present();
            frame_due = false;
            continue;
        }
        std::optional<std::chrono::milliseconds> timeout;
        if (const auto next = repaint_->earliest()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - timing_.now());
            timeout = std::max(left, std::chrono::milliseconds(0));
        }
        SDL_Event event;
        if (timing_.wait(event, timeout)) {
            if (!handle(event)) break;
            while (SDL_PollEvent(&event))
                if (!handle(event)) return;
            frame_due = had_input_;
        }
        frame_due = frame_due || repaint_->take_due(timing_.now());
    }
}

}  // namespace kestrava::window
