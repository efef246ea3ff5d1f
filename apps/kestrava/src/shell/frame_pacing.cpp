/*
 * Decides how long an idle window may sleep and publishes its activity for other threads to read.
 * The schedule keeps a single instant, the earliest requested, and drops it once a frame is drawn
 * at or after it.
 */
#include "shell/frame_pacing.hpp"

namespace kestrava::shell {

using namespace std::chrono_literals;

void RepaintSchedule::request_at(Instant when) {
    if (!due_ || when < *due_) due_ = when;
}

void RepaintSchedule::frame_drawn(Instant now) {
    // A request still in the future survives a frame drawn early, for instance one caused by
    // input.
    if (due_ && *due_ <= now) due_.reset();
}

std::optional<Duration> RepaintSchedule::sleep_for(Instant now) const {
    if (!due_) return std::nullopt;
    return *due_ > now ? *due_ - now : Duration::zero();
}

Duration fallback_interval(const PacingInputs& inputs) {
    // Tested first, so the shortest interval wins when a sound plays during a call.
    if (inputs.sound_playing) return 150ms;
    const bool busy = inputs.toasts || inputs.typing || inputs.in_call || inputs.own_stream;
    if (busy || inputs.watching_streams) return 1000ms;
    return 4000ms;
}

void publish_idle_signals(diagnostics::IdleSignals& signals, const IdleInputs& inputs) {
    // Without input the earlier value stays, so it keeps telling when input last came.
    if (inputs.had_input) signals.last_input_secs.store(inputs.secs_since_start, std::memory_order_relaxed);
    signals.window_shown.store(!inputs.minimized, std::memory_order_relaxed);
    signals.busy.store(inputs.sound_playing || inputs.popup_open || inputs.gif_results, std::memory_order_relaxed);
    signals.in_call.store(inputs.in_call || inputs.own_stream || inputs.watching_streams, std::memory_order_relaxed);
}

}  // namespace kestrava::shell
