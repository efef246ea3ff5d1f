#pragma once
// The window loop: feeds SDL's events to ImGui, runs App::update for a frame
// when input arrived or a requested repaint fell due, and otherwise sleeps in
// SDL_WaitEventTimeout until the earliest requested repaint.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app.hpp"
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
};
// The monotonic clock and SDL_WaitEventTimeout.
LoopTiming real_timing();

class WindowLoop final : public FrameHost {
public:
    WindowLoop(Window& window, App& app, std::shared_ptr<RepaintSignal> repaint, LoopTiming timing);

    // Runs until the window is closed, or until `after_frame` returns false
    // (it runs after every frame, before the frame is presented).
    void run(const std::function<bool()>& after_frame = {});
    std::uint64_t frames_drawn() const { return frames_; }

    // FrameHost
    void request_repaint(std::chrono::milliseconds delay) override { repaint_->request_from_frame(delay); }
    void lay_out(App& app, const StoreView& view) override;
    bool had_input() const override { return had_input_; }
    bool minimized() const override;

private:
    // False once the window is to close.
    bool handle(const SDL_Event& event);
    void note_placement();
    void act_on(TitleBarAction action);

    Window& window_;
    App& app_;
    std::shared_ptr<RepaintSignal> repaint_;
    LoopTiming timing_;
    std::uint32_t wake_event_ = 0;
    bool quit_ = false;
    bool had_input_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace kestrava::window
