#pragma once
// The WebSocket interface over one Beast stream type; included only by the
// file that connects that type.

#include <algorithm>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include "discord/gateway/web_socket.hpp"
#include "discord/fingerprint/fingerprint.hpp"

namespace discord::gateway::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

asio::awaitable<error_code> connect_tcp(beast::tcp_stream& stream, const Address& address,
                                        const SessionOptions& options);

inline bool header_value_allowed(std::string_view value) {
    return std::ranges::none_of(value, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

template <class Ws>
class WebSocketOver : public WebSocket {
public:
    template <class... Args>
    explicit WebSocketOver(Args&&... args) : ws_(std::forward<Args>(args)...) {}

    Ws& stream() { return ws_; }

    // The client's headers and limits, then the handshake.
    asio::awaitable<error_code> handshake(const Address& address, const SessionOptions& options) {
        beast::get_lowest_layer(ws_).expires_never();
        ws_.read_message_max(kMaxWebSocketMessage);
        ws_.auto_fragment(false);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = options.connect_timeout;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator(
            [headers = fingerprint::websocket_headers()](websocket::request_type& request) {
                for (const auto& [name, value] : headers)
                    if (header_value_allowed(value)) request.set(name, value);
            }));
        error_code ec;
        co_await ws_.async_handshake(address.host_header, address.target, asio::redirect_error(asio::use_awaitable, ec));
        co_return ec;
    }

    asio::any_io_executor executor() override { return ws_.get_executor(); }

    asio::awaitable<error_code> read(beast::flat_buffer& buffer) override {
        error_code ec;
        co_await ws_.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        co_return ec;
    }

    bool got_binary() const override { return ws_.got_binary(); }

    websocket::close_reason reason() const override { return ws_.reason(); }

    asio::awaitable<error_code> write_text(std::string_view text) override {
        error_code ec;
        ws_.text(true);
        co_await ws_.async_write(asio::buffer(text.data(), text.size()), asio::redirect_error(asio::use_awaitable, ec));
        co_return ec;
    }

    asio::awaitable<void> close() override {
        error_code ignored;
        co_await ws_.async_close(websocket::close_code::none, asio::redirect_error(asio::use_awaitable, ignored));
    }

    void shut() override {
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    Ws ws_;
};

inline std::string connect_failure(const error_code& ec) { return "couldn't connect: " + ec.message(); }

}  // namespace discord::gateway::detail
