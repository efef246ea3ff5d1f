#pragma once
// The WebSocket interface over one Beast stream type; included only by the
// files that connect a stream type.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include "util/web_socket.hpp"

namespace util::ws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

}  // namespace util::ws

namespace util::ws::detail {

asio::awaitable<error_code> connect_tcp(beast::tcp_stream& stream, const Address& address,
                                        const ConnectOptions& options);

template <class Ws>
class SocketOver : public Socket {
public:
    template <class... Args>
    explicit SocketOver(std::shared_ptr<asio::ssl::context> tls, Args&&... args)
        : tls_(std::move(tls)), ws_(std::forward<Args>(args)...) {}

    Ws& stream() { return ws_; }

    // The options' headers and limits, then the handshake.
    asio::awaitable<error_code> handshake(const Address& address, const ConnectOptions& options) {
        // The WebSocket keeps its own time from here (Beast's rule: not both).
        beast::get_lowest_layer(ws_).expires_never();
        ws_.read_message_max(options.max_message);
        ws_.auto_fragment(false);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout =
            options.connect_timeout ? beast::websocket::stream_base::duration(*options.connect_timeout)
                                    : websocket::stream_base::none();
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator(
            [headers = options.headers, library_agent = options.library_user_agent](websocket::request_type& request) {
                if (!library_agent) request.erase(beast::http::field::user_agent);
                for (const auto& [name, value] : headers)
                    if (header_value_allowed(value)) request.set(name, value);
            }));
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping) ++pings_;
        });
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

    std::uint32_t take_pings() override { return std::exchange(pings_, 0); }

    asio::awaitable<error_code> write(std::string_view data, bool binary) override {
        error_code ec;
        ws_.binary(binary);
        co_await ws_.async_write(asio::buffer(data.data(), data.size()), asio::redirect_error(asio::use_awaitable, ec));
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
    std::shared_ptr<asio::ssl::context> tls_;  // outlives the stream that refers to it
    Ws ws_;
    std::uint32_t pings_ = 0;
};

}  // namespace util::ws::detail
