#pragma once
// The window loop: feeds SDL's events to ImGui, runs App::update for a frame
// when input arrived or a requested repaint fell due, and otherwise sleeps in
// SDL_WaitEventTimeout until the earliest requested repaint.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/app.hpp"
#include "style/fonts.hpp"
#include "window/follow_up_frames.hpp"
#include "window/repaint_signal.hpp"
#include "window/shell_layout.hpp"
#include "window/window.hpp"

union SDL_Event;

namespace kestrava::window {

struct LoopTiming {
    Clock now;
    // Waits up to `timeout` (none: without end) for an SDL event; true with
    // one in `event`.
    std::function<bool(SDL_Event& event, std::optional<std::chrono::milliseconds> timeout)> wait;
    // A fixed clock: moves `now` on as one frame begins and gives the time
    // it moved by. None: the clock runs by itself.
    std::function<std::chrono::steady_clock::duration()> next_frame;
};
// The monotonic clock and SDL_WaitEventTimeout.
LoopTiming real_timing();
// A frame's repaint request held to the least interval between frames the
// present allows (none: as asked), counted from the frame's start.
std::chrono::milliseconds paced_repaint(std::chrono::milliseconds delay, std::optional<std::chrono::milliseconds> least,
                                        std::chrono::steady_clock::duration frame_took);
// A clock the caller owns: waiting takes a queued SDL event if there is one,
// else moves `now` on by the timeout instead of sleeping (tests, benchmarks).
LoopTiming manual_timing(std::shared_ptr<std::chrono::steady_clock::time_point> now);
// The window tests' fixed clock, so that the same run draws the same
// pictures: every frame moves it by `step`, a wait that times out by its
// timeout, and nothing else. Waits are real, so other threads' answers
// still arrive.
LoopTiming stepped_timing(std::chrono::steady_clock::duration step);

class WindowLoop final : public FrameHost, private shell::BadgeWindow {
public:
    WindowLoop(Window& window, App& app, std::shared_ptr<RepaintSignal> repaint, LoopTiming timing);
    ~WindowLoop() override;

    // Runs until the window is closed, or until `after_frame` returns false
    // (it runs after every frame, before the frame is presented);
    // `presented` runs once each frame is on screen.
    void run(const std::function<bool()>& after_frame = {}, const std::function<void()>& presented = {});
    std::uint64_t frames_drawn() const { return frames_; }

    // FrameHost
    void request_repaint(std::chrono::milliseconds delay) override { repaint_->request_from_frame(delay); }
    void lay_out(App& app, const StoreView& view) override;
    bool had_input() const override { return had_input_; }
    bool minimized() const override;
    bool focused() const override;
    ui_zoom::ZoomControl* zoom_control() override { return &window_; }
    shell::BadgeWindow* badge_window() override { return this; }
    window_frame::NativeWindow native_window() const override { return window_.native_handle(); }
    float pixels_per_point() const override { return window_.pixels_per_point(); }
    bool system_title_bar() const override { return window_.system_title_bar(); }
    void set_system_title_bar(bool on) override { window_.set_system_title_bar(on); }
    void paint_markers(const std::array<window_frame::Marker, 2>& markers) override;
    void show_toasts(const std::vector<shell::Toast>& toasts) override;
    double input_time() const override;
    void show_window() override;
    void hide_window() override;
    void close_window() override { quit_ = true; }
    void set_fullscreen(bool on) override { window_.set_fullscreen(on); }
    style::FontTarget* font_target() override { return &fonts_; }
    media::Registry* image_registry() override;
    std::function<void()> waker() override;

private:
    // The service's login page over the login screen (demo mode).
    void login_page_upkeep(App& app);
    // shell::BadgeWindow
    void set_title(const std::string& title) override { window_.set_title(title); }
    void request_attention() override { window_.request_attention(); }

    // False once the window is to close.
    bool handle(const SDL_Event& event);
    // Handles the event, or keeps it for the next frame when it releases a
    // button or key pressed since the last frame.
    bool take(const SDL_Event& event);
    bool holds_back(const SDL_Event& event) const;
    // The events queued so far, up to one held back.
    bool take_queued();
    // Global shortcuts take their keys before ImGui sees them.
    bool taken_by_shortcut(const SDL_Event& event);
    // Files dropped onto the window go to App; the event's file name is freed here.
    void take_file_drop(const SDL_Event& event);
    void note_placement();
    void act_on(TitleBarAction action);

    Window& window_;
    App& app_;
    std::shared_ptr<RepaintSignal> repaint_;
    LoopTiming timing_;
    bool quit_ = false;
    bool had_input_ = false;
    std::uint64_t frames_ = 0;
    style::FontTarget fonts_;
    // Pressed since the last frame (SDL button numbers, scancodes), and the
    // release held back for the next frame.
    std::set<std::uint8_t> buttons_pressed_;
    std::set<int> keys_pressed_;
    std::unique_ptr<SDL_Event> held_release_;
    // Frames drawn at once after one that left something to show: an outcome
    // that takes a few frames appears without further input.
    FollowUpFrames follow_ups_;
    bool had_press_or_key_ = false;
};

}  // namespace kestrava::window
