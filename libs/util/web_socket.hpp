#pragma once
// A WebSocket client connection after its handshake, plain or over TLS, behind
// one interface: the gateway and voice signalling share it, and each stream
// type's Beast operations are compiled once, in a file of their own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/system/error_code.hpp>

namespace boost::asio::ssl {
class context;
}

namespace util::ws {

struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string host_header;  // host, and the port when it is not the default
    std::string target;       // path and query
};

// A ws:// or wss:// URL with a host; the error says what is wrong with it.
std::expected<Address, std::string> parse_address(std::string_view url);

// Whether a header value can go on the wire as it is (no control characters).
bool header_value_allowed(std::string_view value);

// The system's certificate store, peers checked against it.
std::shared_ptr<boost::asio::ssl::context> system_tls();

struct ConnectOptions {
    // Bounds the TCP connection, the TLS and the WebSocket handshakes; without
    // it the caller bounds the whole attempt.
    std::optional<std::chrono::milliseconds> connect_timeout;
    std::size_t max_message = 65536;
    // Set on the handshake request; a value with control characters is left out.
    std::vector<std::pair<std::string, std::string>> headers;
    // Beast's own User-Agent unless `headers` replaces it.
    bool library_user_agent = true;
    // For wss: the TLS client configuration; the host name is checked and sent
    // as the server name.
    std::shared_ptr<boost::asio::ssl::context> tls;
};

class Socket {
public:
    virtual ~Socket() = default;

    virtual boost::asio::any_io_executor executor() = 0;
    // One whole message into `buffer`.
    virtual boost::asio::awaitable<boost::system::error_code> read(boost::beast::flat_buffer& buffer) = 0;
    // Of the last message read.
    virtual bool got_binary() const = 0;
    // The peer's close frame, once a read ended with websocket::error::closed.
    virtual boost::beast::websocket::close_reason reason() const = 0;
    // Ping frames answered since the last call.
    virtual std::uint32_t take_pings() = 0;
    virtual boost::asio::awaitable<boost::system::error_code> write(std::string_view data, bool binary) = 0;
    // Sends a close frame and waits for the peer's.
    virtual boost::asio::awaitable<void> close() = 0;
    // Closes the socket at once; a pending read ends.
    virtual void shut() = 0;
};

using Connected = std::expected<std::unique_ptr<Socket>, boost::system::error_code>;

// Resolves, connects, and for wss runs TLS, then the WebSocket handshake
// (without permessage-deflate). A wss address without `options.tls` fails.
boost::asio::awaitable<Connected> connect(const Address& address, const ConnectOptions& options);

namespace detail {
boost::asio::awaitable<Connected> connect_plain(const Address& address, const ConnectOptions& options);
boost::asio::awaitable<Connected> connect_tls(const Address& address, const ConnectOptions& options);
}  // namespace detail

}  // namespace util::ws
