#pragma once
// The Rich Presence socket: "discord-ipc-N" in the runtime folder, private to
// the user, one connection task per local program.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>

#include "backend/event_sink.hpp"
#include "backend/rpc_user.hpp"

namespace kestrava::backend::rpc {

// Connections whose handshake is awaited at once; further programs wait in
// the socket's backlog until one of them has shaken hands or is closed. A
// connection that has not shaken hands in time is closed, so silent programs
// hold a place for a few seconds at most. Connections past their handshake
// are not counted.
struct Limits {
    std::size_t awaiting_handshake = 16;
    std::chrono::milliseconds handshake_time = std::chrono::seconds(5);
};

// The first of XDG_RUNTIME_DIR, TMPDIR, TMP, TEMP that is set (even empty),
// else "/tmp".
std::string socket_directory();

// "discord-ipc-N" in `directory` ("" is the working directory).
std::string socket_path(const std::string& directory, int n);

// Binds the first free name in `directory`, makes it 0600 before it listens
// and serves until `stop` is emitted or the runtime ends; without a free name
// it logs once and ends.
boost::asio::awaitable<void> serve(EventSink sink, std::shared_ptr<RpcUserRecord> user, std::string directory,
                                   std::shared_ptr<boost::asio::cancellation_signal> stop, Limits limits = {});

}  // namespace kestrava::backend::rpc
