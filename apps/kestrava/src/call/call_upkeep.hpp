#pragma once
// The call's duties in every frame: the send bitrate, the answer time-out
// and the rejoin timers, the follow-ups of private calls and their requests,
// the looping ring and the streams' time-outs. last-call.json follows the
// published call in the frame's last-call step.

#include <optional>

#include "call/call_state.hpp"

namespace kestrava::call {
class Host;
}

namespace kestrava::call {

// Runs every step once; returns the earliest redraw the steps asked for.
std::optional<Millis> call_upkeep(call::Host& host);

// Plays a call cue once when the interface-sound rule lets it.
void play_call_cue(call::Host& host, std::uint8_t kind);

}  // namespace kestrava::call
