#pragma once
// The demo backend loop: in demo mode the network thread runs it in place of
// the ordinary command loop, on the same queues. It answers every command
// itself from the sample world and never talks to the service (theme
// downloads excepted).

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "backend/command_sender.hpp"
#include "backend/event_sink.hpp"
#include "demo/run_context.hpp"

namespace kestrava::demo {

// Takes the commands one at a time in arrival order and completes once the
// queue is closed and empty. Tasks it starts wait on `clock`.
boost::asio::awaitable<void> run(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink,
                                 std::shared_ptr<DemoClock> clock);

// run on the runtime's steady timers.
boost::asio::awaitable<void> run(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink);

}  // namespace kestrava::demo
