#include <boost/asio/ssl.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "discord/gateway/web_socket_stream.hpp"

namespace discord::gateway::detail {

namespace {

// Without permessage-deflate: the gateway compresses the stream itself.
using TlsWebSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>, false>;

// Checks the peer against the system's certificate store.
struct TlsContext {
    asio::ssl::context tls{asio::ssl::context::tls_client};

    TlsContext() {
        tls.set_default_verify_paths();
        tls.set_verify_mode(asio::ssl::verify_peer);
    }
};

// The context is a base so that it is made before the stream and outlives it.
class TlsSocket final : private TlsContext, public WebSocketOver<TlsWebSocket> {
public:
    explicit TlsSocket(asio::any_io_executor executor) : WebSocketOver<TlsWebSocket>(std::move(executor), tls) {}
};

// The connection's body, in this file's own namespace with the socket its frame holds.
asio::awaitable<Connected> connect_tls_here(const Address& address, const SessionOptions& options) {
    auto socket = std::make_unique<TlsSocket>(co_await asio::this_coro::executor);
    error_code ec = co_await connect_tcp(beast::get_lowest_layer(socket->stream()), address, options);
    if (ec) co_return std::unexpected(connect_failure(ec));

    auto& tls_stream = socket->stream().next_layer();
    if (!SSL_set_tlsext_host_name(tls_stream.native_handle(), address.host.c_str()))
        co_return std::unexpected(
            connect_failure(error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category())));
    tls_stream.set_verify_callback(asio::ssl::host_name_verification(address.host));
    co_await tls_stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) ec = co_await socket->handshake(address, options);
    if (ec) co_return std::unexpected(connect_failure(ec));
    co_return std::unique_ptr<WebSocket>(std::move(socket));
}

}  // namespace

asio::awaitable<Connected> connect_tls(const Address& address, const SessionOptions& options) {
    return connect_tls_here(address, options);
}

}  // namespace discord::gateway::detail
