#pragma once
// The gateway command queue: any number of senders on any thread, one
// receiver (the gateway task and the connection it runs).

#include "discord/gateway/session_state.hpp"
#include "util/queue.hpp"

namespace discord::gateway {

using CommandQueue = util::Queue<Command>;

}  // namespace discord::gateway
