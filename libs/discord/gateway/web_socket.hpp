#pragma once
// One gateway WebSocket after its handshake, plain or over TLS, behind one
// interface: the session's conversation is compiled once, and each stream
// type's Beast operations are compiled in a file of their own.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/system/error_code.hpp>

#include "discord/gateway/session.hpp"

namespace discord::gateway::detail {

struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string host_header;  // host, and the port when it is not the default
    std::string target;       // path and query
};

std::expected<Address, std::string> parse_address(std::string_view url);

class WebSocket {
public:
    virtual ~WebSocket() = default;

    virtual boost::asio::any_io_executor executor() = 0;
    // One whole message into `buffer`.
    virtual boost::asio::awaitable<boost::system::error_code> read(boost::beast::flat_buffer& buffer) = 0;
    // Of the last message read.
    virtual bool got_binary() const = 0;
    // The peer's close frame, once a read ended with websocket::error::closed.
    virtual boost::beast::websocket::close_reason reason() const = 0;
    virtual boost::asio::awaitable<boost::system::error_code> write_text(std::string_view text) = 0;
    // Sends a close frame and waits for the peer's.
    virtual boost::asio::awaitable<void> close() = 0;
    // Closes the socket at once; a pending read ends.
    virtual void shut() = 0;
};

using Connected = std::expected<std::unique_ptr<WebSocket>, std::string>;

// TCP, the WebSocket handshake with the client's headers; the error is the reason to reconnect.
boost::asio::awaitable<Connected> connect_plain(const Address& address, const SessionOptions& options);
// The same over TLS, with server name indication, checked against the system's
// certificate store and the host name.
boost::asio::awaitable<Connected> connect_tls(const Address& address, const SessionOptions& options);

}  // namespace discord::gateway::detail
