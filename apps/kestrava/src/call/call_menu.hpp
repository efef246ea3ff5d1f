#pragma once
// The one call menu slot: every control that opens a call menu asks here
// with its kind, its targets and its rectangle; the same control asking
// again closes it.

#include <cstdint>

#include "hosts/call_state.hpp"

namespace kestrava::call {
class Host;
}

namespace kestrava::call {

// `target` is the user (participant, stream) or the channel (notifications);
// `target2` the participant's voice or call channel. A participant of a
// server channel whose user record is known gets the server's member menu.
void toggle_call_menu(call::Host& host, hosts::VoiceMenuKind kind, std::uint64_t target, std::uint64_t target2,
                      hosts::HoverRect anchor);

}  // namespace kestrava::call
