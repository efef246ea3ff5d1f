#pragma once
// The backend: the network thread "kestrava-net" with its single-threaded
// runtime, taking the interface's commands one at a time in arrival order and
// answering with events.

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "backend/command_sender.hpp"
#include "backend/rpc_user.hpp"
#include "backend/event_sink.hpp"
#include "discord/gateway/session.hpp"

namespace kestrava::backend {

struct BackendOptions {
    discord::gateway::SessionOptions gateway;
    // The record SetRpcUser replaces; the loop makes its own when none is given.
    std::shared_ptr<RpcUserRecord> rpc_user;
    // Where the Rich Presence socket is made (the program gives the runtime
    // folder, rpc::socket_directory); none: no socket.
    std::optional<std::string> rpc_directory;
    // The data directory, where "client-build.json" is read at start; none: not read.
    std::optional<std::filesystem::path> data_dir;
    // Asked after each command and after the snapshot reader let go of its
    // document (the program's per-thread trim); none: a light collection.
    std::function<void()> trim_memory;
};

// The interface's ends of a started backend.
struct BackendEnds {
    CommandSender commands;
    EventReceiver events;
    // Ready once the network thread has ended (after the command queue closed).
    std::shared_future<void> finished;
};

// A loop the network thread runs: it owns the command queue's receiving end
// and the event sink, and completes once the command queue is closed.
using LoopBody = std::function<boost::asio::awaitable<void>(std::shared_ptr<CommandQueue>, EventSink)>;

// Creates both queues and starts the detached network thread "kestrava-net"
// running `loop` on its single-threaded runtime.
BackendEnds start_with_loop(std::shared_ptr<RepaintRequester> repaint, LoopBody loop);

// start_with_loop with the ordinary command loop `run`.
BackendEnds start(std::shared_ptr<RepaintRequester> repaint, BackendOptions options = {});

// The command loop; ends when the command queue is closed and empty.
boost::asio::awaitable<void> run(std::shared_ptr<CommandQueue> commands, EventSink sink, BackendOptions options);

}  // namespace kestrava::backend
