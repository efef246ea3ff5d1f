#pragma once
// The account snapshot from the disk cache, read off the network thread so
// the interface can show the last state while the gateway connects.

#include <cstdint>
#include <functional>

#include "backend/event_sink.hpp"

namespace kestrava::backend {

// Starts the detached thread "kestrava-snapshot": reads the account's
// snapshot and, when there is one, sends it as Event::CachedSnapshot. A
// thread that can't be started is logged and otherwise ignored. Once the
// interface gave the document back, `trim_memory` runs (none: a light collection).
void spawn_snapshot_reader(std::uint64_t account_id, EventSink sink, std::function<void()> trim_memory = {});

}  // namespace kestrava::backend
