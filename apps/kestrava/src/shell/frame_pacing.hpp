#pragma once
// When the window draws its next frame with no input: the repaint requests of
// the frame's steps, the fallback repaint that keeps an idle window alive
// (150 ms, 1 s or 4 s), and the idle signals published for the idle-memory
// thread.

#include <chrono>
#include <cstdint>
#include <optional>

#include "diagnostics/memory_trim.hpp"
#include "shell/frame_clock.hpp"

namespace kestrava::shell {

// Repaint requests of one window. Each frame asks again for what it still
// needs, so holding the earliest request is enough.
class RepaintSchedule {
public:
    void request_at(Instant when);
    void request_after(Instant now, Duration delay) { request_at(now + delay); }

    // A frame is drawn at `now`: requests due by then are served.
    void frame_drawn(Instant now);

    // When the next frame is due without input; none: only input wakes the window.
    std::optional<Instant> next_due() const { return due_; }
    // How long the window loop may sleep from `now` (zero when a frame is overdue).
    std::optional<Duration> sleep_for(Instant now) const;

private:
    std::optional<Instant> due_;
};

struct PacingInputs {
    bool sound_playing = false;  // the sound player has sounds queued and is not paused
    bool toasts = false;
    bool typing = false;  // someone types in some channel
    bool in_call = false;
    bool own_stream = false;
    bool watching_streams = false;
};

// 150 ms while a sound plays; 1 s while toasts, typing, a call or streams are
// present; 4 s otherwise.
Duration fallback_interval(const PacingInputs& inputs);

struct IdleInputs {
    bool had_input = false;         // the window received input events this frame
    uint64_t secs_since_start = 0;  // whole seconds since the start instant
    bool minimized = false;
    bool sound_playing = false;
    bool popup_open = false;
    bool gif_results = false;  // the expression picker holds its GIF results
    bool in_call = false;
    bool own_stream = false;
    bool watching_streams = false;
};

// Written at the end of every frame, in this order: last input, window shown,
// busy, in call.
void publish_idle_signals(diagnostics::IdleSignals& signals, const IdleInputs& inputs);

}  // namespace kestrava::shell
