#pragma once
// The Rich Presence socket: "discord-ipc-N" in the runtime folder, private to
// the user, one connection task per local program.

#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>

#include "backend/event_sink.hpp"
#include "backend/rpc_user.hpp"

namespace kestrava::backend::rpc {

// Programs served at once; a further one is closed at once.
inline constexpr std::size_t kMaxConnections = 16;

// The first of XDG_RUNTIME_DIR, TMPDIR, TMP, TEMP that is set (even empty),
// else "/tmp".
std::string socket_directory();

// "discord-ipc-N" in `directory` ("" is the working directory).
std::string socket_path(const std::string& directory, int n);

// Binds the first free name in `directory`, makes it 0600 before it listens
// and serves until `stop` is emitted or the runtime ends; without a free name
// it logs once and ends.
boost::asio::awaitable<void> serve(EventSink sink, std::shared_ptr<RpcUserRecord> user, std::string directory,
                                   std::shared_ptr<boost::asio::cancellation_signal> stop,
                                   std::size_t max_connections = kMaxConnections);

}  // namespace kestrava::backend::rpc
