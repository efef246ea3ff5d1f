#pragma once
// The backend: the network thread "kestrava-net" with its single-threaded
// runtime, taking the interface's commands one at a time in arrival order and
// answering with events.

#include <future>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "backend/command_sender.hpp"
#include "backend/event_sink.hpp"
#include "discord/gateway/session.hpp"

namespace kestrava::backend {

struct BackendOptions {
    discord::gateway::SessionOptions gateway;
};

// The interface's ends of a started backend.
struct BackendEnds {
    CommandSender commands;
    EventReceiver events;
    // Ready once the network thread has ended (after the command queue closed).
    std::shared_future<void> finished;
};

// Creates both queues and starts the detached network thread running `run`.
BackendEnds start(std::shared_ptr<RepaintRequester> repaint, BackendOptions options = {});

// The command loop; ends when the command queue is closed and empty.
boost::asio::awaitable<void> run(std::shared_ptr<CommandQueue> commands, EventSink sink, BackendOptions options);

}  // namespace kestrava::backend
