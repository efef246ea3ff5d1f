#include "discord/gateway/web_socket_stream.hpp"

#include <boost/asio/this_coro.hpp>

namespace discord::gateway::detail {

asio::awaitable<error_code> connect_tcp(beast::tcp_stream& stream, const Address& address,
                                        const SessionOptions& options) {
    error_code ec;
    asio::ip::tcp::resolver resolver(stream.get_executor());
    auto endpoints =
        co_await resolver.async_resolve(address.host, address.port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ec;
    stream.expires_after(options.connect_timeout);
    co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    co_return ec;
}

asio::awaitable<Connected> connect_plain(const Address& address, const SessionOptions& options) {
    // Without permessage-deflate: the gateway compresses the stream itself.
    using Socket = WebSocketOver<websocket::stream<beast::tcp_stream, false>>;
    auto socket = std::make_unique<Socket>(co_await asio::this_coro::executor);
    error_code ec = co_await connect_tcp(beast::get_lowest_layer(socket->stream()), address, options);
    if (!ec) ec = co_await socket->handshake(address, options);
    if (ec) co_return std::unexpected(connect_failure(ec));
    co_return std::unique_ptr<WebSocket>(std::move(socket));
}

}  // namespace discord::gateway::detail
