/*
 * Runs the window: waits for events, offers them to the App's shortcuts and then to ImGui, and
 * draws a frame when input or a repaint request calls for one. Events pass through take(), which
 * may hold a release back for the next frame, and then handle(), whose false ends run().
 * had_input_ and the shared repaint signal decide whether a frame is due. The clock and the
 * waiting come from a LoopTiming, so the same loop runs on real time, on a clock moved by hand or
 * on one stepped by frame.
 */
#include "window/window_loop.hpp"

#include <atomic>
#include <utility>

#include <SDL.h>
#include <imgui/imgui.h>

#include "app/push_to_talk.hpp"
#include "i18n/client_locale.hpp"
#include "login/login_page.hpp"
#include "media/pipeline.hpp"
#include "ui/context.hpp"
#include "window/push_to_talk_keys.hpp"
#include "window/shell_layout.hpp"
#include "login/theme_palette.hpp"
#include "window/theme.hpp"

namespace kestrava::window {

namespace {

// Goes by keycode, which follows the keyboard layout, and folds the keypad's plus, minus and 0
// into the main keys. Keys without an entry become Key::other and still reach the App.
shell::Key shortcut_key(SDL_Keycode code) {
    using shell::Key;
    switch (code) {
        case SDLK_r: return Key::r;
        case SDLK_k: return Key::k;
        case SDLK_f: return Key::f;
        case SDLK_m: return Key::m;
        case SDLK_d: return Key::d;
        case SDLK_w: return Key::w;
        case SDLK_COMMA: return Key::comma;
        case SDLK_SLASH: return Key::slash;
        case SDLK_QUESTION: return Key::question;
        case SDLK_LEFTBRACKET: return Key::open_bracket;
        case SDLK_RIGHTBRACKET: return Key::close_bracket;
        case SDLK_PLUS:
        case SDLK_KP_PLUS: return Key::plus;
        case SDLK_EQUALS: return Key::equals;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return Key::minus;
        case SDLK_0:
        case SDLK_KP_0: return Key::num0;
        case SDLK_ESCAPE: return Key::escape;
        case SDLK_UP: return Key::arrow_up;
        case SDLK_DOWN: return Key::arrow_down;
        case SDLK_LEFT: return Key::arrow_left;
        case SDLK_RIGHT: return Key::arrow_right;
        default: return Key::other;
    }
}


}  // namespace

std::chrono::milliseconds paced_repaint(std::chrono::milliseconds delay, std::optional<std::chrono::milliseconds> least,
                                        std::chrono::steady_clock::duration frame_took) {
    if (!least) return delay;
    // With no delay asked, a least interval of 16 ms and a frame that took 5.3 ms, 10.7 ms are
    // left, rounded up to 11. A frame slower than the interval leaves nothing to wait for, and the
    // asked delay stands.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*least - frame_took);
    return std::max(delay, rest);
}

LoopTiming real_timing() {
    return {.now = [] { return std::chrono::steady_clock::now(); },
            .wait = [](SDL_Event& event, std::optional<std::chrono::milliseconds> timeout) {
                // No timeout means sleeping until an event comes; a timeout of 0 only polls.
                if (!timeout) return SDL_WaitEvent(&event) == 1;
                return SDL_WaitEventTimeout(&event, static_cast<int>(timeout->count())) == 1;
            },
            .next_frame = {}};
}

// Never sleeps: with no event queued, waiting moves the shared clock on by the whole timeout and
// returns at once. Without a timeout the clock stays where it is. The caller can move the time
// too, through its own copy of the pointer.
LoopTiming manual_timing(std::shared_ptr<std::chrono::steady_clock::time_point> now) {
    return {.now = [now] { return *now; },
            .wait = [now](SDL_Event& event, std::optional<std::chrono::milliseconds> timeout) {
                if (SDL_PollEvent(&event)) return true;
                if (timeout) *now += *timeout;
                return false;
            },
            .next_frame = {}};
}

// Starts at the real time, then moves only by `step` for each frame and by each timeout that ran
// out. With a 16 ms step, one frame and a full 100 ms wait advance it by 116 ms, however long they
// really took.
LoopTiming stepped_timing(std::chrono::steady_clock::duration step) {
    using Duration = std::chrono::steady_clock::duration;
    // Read from other threads too (the demo's chatter follows it).
    auto ticks = std::make_shared<std::atomic<Duration::rep>>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Relaxed order is enough, as the counter stands alone: no other data is published through it.
    const auto advance = [ticks](Duration by) { ticks->fetch_add(by.count(), std::memory_order_relaxed); };
    const auto real = real_timing();
    return {.now = [ticks] { return std::chrono::steady_clock::time_point(Duration(ticks->load(std::memory_order_relaxed))); },
            .wait = [advance, real](SDL_Event& event, std::optional<std::chrono::milliseconds> timeout) {
                // The wait itself is real. An event that cuts it short leaves the clock unmoved,
                // so the part already slept is not counted.
                if (real.wait(event, timeout)) return true;
                if (timeout) advance(*timeout);
                return false;
            },
            .next_frame = [advance, step] {
                advance(step);
                return step;
            }};
}

// The font callback copies the member repaint_, since the parameter has been moved from by then;
// fonts_ must therefore be declared after window_ and repaint_. Holding the signal and not the
// loop lets the callback outlive the loop.
WindowLoop::WindowLoop(Window& window, App& app, std::shared_ptr<RepaintSignal> repaint, LoopTiming timing)
    : window_(window),
      app_(app),
      repaint_(std::move(repaint)),
      timing_(std::move(timing)),
      fonts_(window_.font_target([signal = repaint_] { signal->request_repaint(std::chrono::milliseconds(0)); })) {}

WindowLoop::~WindowLoop() = default;

// Null while the window has no image pipeline.
media::Registry* WindowLoop::image_registry() {
    auto* pipeline = window_.media();
    return pipeline ? &pipeline->registry() : nullptr;
}

// The returned function shares ownership of the signal and does not touch the loop, so it may be
// kept longer than the loop lives.
std::function<void()> WindowLoop::waker() {
    return [signal = repaint_] { signal->request_repaint(std::chrono::milliseconds(0)); };
}

// A window hidden by the tray counts as minimised: what idles then idles alike.
bool WindowLoop::minimized() const {
    return (SDL_GetWindowFlags(window_.sdl()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}
bool WindowLoop::focused() const { return (SDL_GetWindowFlags(window_.sdl()) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// Lays out one pass from the top down: title bar, its tools and history buttons, main area, then
// the captcha and the login page. The two widths are reported afresh in each pass, because the
// window keeps them as the strips where the title bar cannot be dragged.
void WindowLoop::lay_out(App& app, const StoreView& view) {
    const shell::TitleBarContent title = title_bar_content(app, view);
    act_on(title_bar({.title = window_title(title),
                      .icon = title.icon,
                      .system_title_bar = window_.system_title_bar(), .full_screen = window_.fullscreen()}));
    window_.set_title_tools_width(title_bar_tools(app));
    window_.set_title_history_width(title_bar_history(app, window_.fullscreen()));
    main_area(app, view, [this](const layout::Rect& rect, style::Colour colour) {
        window_.fill_backdrop({rect.x0, rect.y0, rect.x1, rect.y1}, colour);
        return true;
    });
    app.captcha().frame(app.login_hooks(), window_.native_handle(), window_.pixels_per_point(),
                         login::current_login_palette());
    login_page_upkeep(app);
}

// Gives the login page the loop's own clock, so its timing follows a manual or stepped one as
// well. The delay it returns, if any, becomes a repaint request, which brings the loop back here
// without input.
void WindowLoop::login_page_upkeep(App& app) {
    const auto open = [this](webview::Rect rect) {
        return login_view::open({.parent_window = window_.native_handle(),
                                 .rect = rect,
                                 .pixels_per_point = window_.pixels_per_point(),
                                 .background = login::rgb_bytes(login::current_login_palette().bg_tertiary),
                                 .effects = {.environment = [](std::string_view json) {
                                                 browser_locale::apply_login_page_env(json);
                                             },
                                             .repaint = [repaint = repaint_] { repaint->request_repaint({}); }}});
    };
    const auto delay = app.login().page_upkeep(
        app.login_hooks(),
        {.now = timing_.now(), .signed_in_view = app.signed_in_view(), .demo = app.demo(), .rect = std::nullopt,
         .pixels_per_point = window_.pixels_per_point()},
        open, [](std::string link) { ui::context().open_link(std::move(link)); });
    if (delay) request_repaint(*delay);
}

// The namespace is needed: a bare paint_markers would find this method again and recurse without
// end.
void WindowLoop::paint_markers(const std::array<window_frame::Marker, 2>& markers) { window::paint_markers(markers); }

void WindowLoop::show_toasts(const std::vector<shell::Toast>& toasts) { toast_stack(toasts); }

// ImGui's clock, which adds up the frame times it is given; it does not move within a frame and is
// not comparable with timing_.now().
double WindowLoop::input_time() const { return ImGui::GetTime(); }

// Show undoes hide_window(), restore undoes minimising, and raise then brings the window to the
// front.
void WindowLoop::show_window() {
    SDL_ShowWindow(window_.sdl());
    SDL_RestoreWindow(window_.sdl());
    SDL_RaiseWindow(window_.sdl());
}

void WindowLoop::hide_window() { SDL_HideWindow(window_.sdl()); }

// Offers presses and releases alike to the App. On true, handle() does not feed the event to
// ImGui, so no text field sees a key that a shortcut used.
bool WindowLoop::taken_by_shortcut(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const auto mods = event.key.keysym.mod;
    return app_.take_shortcut({.is_key = true,
                               .key = shortcut_key(event.key.keysym.sym),
                               .pressed = event.type == SDL_KEYDOWN,
                               .repeat = event.key.repeat != 0,
                               .ctrl = (mods & KMOD_CTRL) != 0,
                               .shift = (mods & KMOD_SHIFT) != 0,
                               .alt = (mods & KMOD_ALT) != 0});
}

void WindowLoop::act_on(TitleBarAction action) {
    switch (action) {
    // The same path as the window manager's close event, so both either hide the window or quit.
    case TitleBarAction::close: app_.close_or_hide(*this); break;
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
    // The last placement noted before minimising stays in force.
    if (flags & SDL_WINDOW_MINIMIZED) return;
    Placement placement;
    SDL_GetWindowPosition(window_.sdl(), &placement.x, &placement.y);
    SDL_GetWindowSize(window_.sdl(), &placement.width, &placement.height);
    placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    app_.set_placement(placement);
}

void WindowLoop::take_file_drop(const SDL_Event& event) {
    switch (event.type) {
        case SDL_DROPBEGIN: app_.overlays().file_drop.begin(); break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                app_.overlays().file_drop.file(event.drop.file);
                // SDL leaves freeing the name to the receiver. The overlay gets the pointer only
                // for the length of its call.
                SDL_free(event.drop.file);
            }
            break;
        // Dropped text is not used, but its buffer still has to be freed.
        case SDL_DROPTEXT: SDL_free(event.drop.file); break;
        case SDL_DROPCOMPLETE: app_.overlays().file_drop.complete(); break;
        default: break;
    }
}

// Returns false when the loop is to end. Sets had_input_ for whatever should bring a frame at
// once.
bool WindowLoop::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            app_.close_or_hide(*this);
            // close_or_hide() may only have hidden the window; quit_ tells the two apart.
            return !quit_;
        }
        // Without focus the release of the held key would go to another window, and the microphone
        // key would stay down.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app::push_to_talk_let_go();
        if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_MAXIMIZED || event.window.event == SDL_WINDOWEVENT_RESTORED)
            note_placement();
    }
    if (event.type == SDL_DROPBEGIN || event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT ||
        event.type == SDL_DROPCOMPLETE) {
        take_file_drop(event);
        had_input_ = true;
        return true;
    }
    // A wake-up from another thread only moves the next repaint.
    if (event.type >= SDL_USEREVENT) return true;
    // Comes before the shortcuts and ImGui, so push-to-talk hears its key even when one of them
    // uses it. The middle button's state must be set before feed(), which may start an autoscroll
    // with it.
    if (const auto input = push_to_talk_input_of(event)) app::push_to_talk_input(input->code, input->down);
    window_.set_middle_button_taken(app::push_to_talk_is_middle_button());
    if (taken_by_shortcut(event) || window_.feed(event)) had_input_ = true;
    return true;
}

// Entry point for each event. A release whose press arrived since the last frame is copied aside
// and marked as input, so that the frame showing the press is drawn first.
bool WindowLoop::take(const SDL_Event& event) {
    if (holds_back(event)) {
        held_release_ = std::make_unique<SDL_Event>(event);
        had_input_ = true;
        return true;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) buttons_pressed_.insert(event.button.button);
    if (event.type == SDL_KEYDOWN) keys_pressed_.insert(event.key.keysym.scancode);
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_KEYDOWN ||
        event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT)
        had_press_or_key_ = true;
    return handle(event);
}

// Both sets hold only what was pressed since the last frame. A button held down over several
// frames is no longer in them, and its release passes straight through.
bool WindowLoop::holds_back(const SDL_Event& event) const {
    if (event.type == SDL_MOUSEBUTTONUP) return buttons_pressed_.contains(event.button.button);
    if (event.type == SDL_KEYUP) return keys_pressed_.contains(event.key.keysym.scancode);
    return false;
}

bool WindowLoop::take_queued() {
    SDL_Event event;
    // Stops at a held release and leaves later events in SDL's queue, which keeps their order.
    // Press, release, press, release queued together thus become three frames: press; release and
    // press; release. Otherwise the queue is emptied, and a burst of mouse moves costs one frame.
    while (!held_release_ && SDL_PollEvent(&event))
        if (!take(event)) return false;
    return true;
}

void WindowLoop::run(const std::function<bool()>& after_frame, const std::function<void()>& presented) {
    // Closing the window may only hide it (App::close_or_hide): SDL is not to end the program then.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    note_placement();
    // The first frame is drawn without waiting for an event.
    bool frame_due = true;
    while (!quit_) {
        if (frame_due) {
            const bool press_or_key = std::exchange(had_press_or_key_, false);
            // Steps the clock before anything below reads it.
            if (timing_.next_frame)
                window_.set_frame_time(std::chrono::duration<float>(timing_.next_frame()).count());
            // Uses up the requests this frame answers. Taken before the layout, so a request made
            // during it remains for a later frame.
            repaint_->take_due(timing_.now());
            // A stepped clock stands still while the frame is drawn; the frame then counts as
            // taking 0 ms and the whole least interval is kept.
            const auto frame_start = timing_.now();
            window_.frame([&](const Window::NextPass& next_pass) { app_.update_passes(*this, next_pass); });
            // One owner for the system's text input: what this frame's fields asked for.
            window_.set_text_input(window_.text_target());
            const auto delay = window_.take_repaint_request();
            ++frames_;
            const FollowUpFrames::Frame drawn{.input = had_input_,
                                              .press_or_key = press_or_key,
                                              .changed = window_.last_frame_changed(),
                                              .layout_pending = window_.last_frame_layout_pending()};
            had_input_ = false;
            // Runs before present(), while the frame's pixels can still be read back; false ends
            // the loop with this frame unshown.
            if (after_frame && !after_frame()) break;
            window_.present();
            // Only after present(), since the least interval depends on how that call put the
            // frame on the screen.
            if (delay) repaint_->request_from_frame(paced_repaint(*delay, window_.least_frame_interval(),
                                                                  timing_.now() - frame_start));
            if (presented) presented();
            // The tray's libraries are no part of the start: loaded once the first frame is shown.
            if (frames_ == 1) app_.start_tray(waker());
            // What the first frame could do without, once it is on the screen.
            window_.prepare_later_frames();
            // Must come before the held release is taken again below, or holds_back() would hold
            // it once more.
            buttons_pressed_.clear();
            keys_pressed_.clear();
            frame_due = false;
            // The toolkit sees a press only in a frame of its own: a release
            // that came with it goes into the next frame, drawn at once.
            if (const auto release = std::exchange(held_release_, nullptr)) {
                if (!take(*release) || !take_queued()) break;
                frame_due = true;
            } else if (follow_ups_.after(drawn)) {
                // What the input set going (a menu measured in this frame, a page
                // switched after the layout) is drawn now, not at the next event.
                if (!take_queued()) break;
                frame_due = true;
            }
            continue;
        }
        // Stays empty when no repaint is asked for: the loop then sleeps until an event, and a
        // request from another thread has to wake it with one.
        std::optional<std::chrono::milliseconds> timeout;
        if (const auto next = repaint_->earliest()) {
            // Rounded up: 0.4 ms left waits 1 ms, where rounding down would spin on zero timeouts
            // until the time came.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - timing_.now());
            // An overdue repaint would give a negative timeout, which SDL takes as no limit and
            // manual_timing would use to turn its clock back.
            timeout = std::max(left, std::chrono::milliseconds(0));
        }
        SDL_Event event;
        if (timing_.wait(event, timeout)) {
            if (!take(event) || !take_queued()) break;
            // A mere wake-up leaves had_input_ false, so the line below decides by the requests
            // that are due.
            frame_due = had_input_;
        }
        frame_due = frame_due || repaint_->take_due(timing_.now());
    }
}

}  // namespace kestrava::window
