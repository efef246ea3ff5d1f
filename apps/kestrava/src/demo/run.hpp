#pragma once
// The demo backend loop: in demo mode the network thread runs it in place of
// the ordinary command loop, on the same queues. It answers every command
// itself from the sample world and never talks to the service (theme
// downloads excepted).

#include <chrono>
#include <functional>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "backend/command_sender.hpp"
#include "backend/event_sink.hpp"
#include "demo/run_context.hpp"

namespace kestrava::demo {

// Takes the commands one at a time in arrival order and completes once the
// queue is closed and empty. Tasks it starts wait on `clock`, the chatter and
// the arriving messages on `chatter_clock` when given; themes download through
// `theme_client` when given, else through the live backend's
// (backend::theme_client).
boost::asio::awaitable<void> run(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink,
                                 std::shared_ptr<DemoClock> clock, std::shared_ptr<DemoClock> chatter_clock = nullptr,
                                 std::shared_ptr<const discord::http::ClientConfig> theme_client = nullptr);

// run on the runtime's steady timers.
boost::asio::awaitable<void> run(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink);

// Window tests watch what reaches the demo's service: the watcher gets each
// command the loop takes, on the network thread, before it is answered.
// Without one the loop pays a single load a command.
using CommandWatcher = void (*)(const backend::Command& command);
void set_command_watcher(CommandWatcher watcher);

// Waits until `now` (read from the runtime's thread) has passed the delay:
// a clock the window's frames move.
std::shared_ptr<DemoClock> following_clock(std::function<std::chrono::steady_clock::time_point()> now);

}  // namespace kestrava::demo
