#include <boost/asio/ssl.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "util/web_socket_stream.hpp"

namespace util::ws {

std::shared_ptr<asio::ssl::context> system_tls() {
    auto tls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    tls->set_default_verify_paths();
    tls->set_verify_mode(asio::ssl::verify_peer);
    return tls;
}

namespace detail {

namespace {

using TlsSocket = SocketOver<websocket::stream<beast::ssl_stream<beast::tcp_stream>, false>>;

// The connection's body, in this file's own namespace with the socket its frame holds.
asio::awaitable<Connected> connect_tls_here(const Address& address, const ConnectOptions& options) {
    if (!options.tls) co_return std::unexpected(asio::error::make_error_code(asio::error::no_protocol_option));
    auto socket = std::make_unique<TlsSocket>(options.tls, co_await asio::this_coro::executor, *options.tls);
    error_code ec = co_await connect_tcp(beast::get_lowest_layer(socket->stream()), address, options);
    if (ec) co_return std::unexpected(ec);

    auto& tls_stream = socket->stream().next_layer();
    if (!SSL_set_tlsext_host_name(tls_stream.native_handle(), address.host.c_str()))
        co_return std::unexpected(error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
    tls_stream.set_verify_callback(asio::ssl::host_name_verification(address.host));
    co_await tls_stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) ec = co_await socket->handshake(address, options);
    if (ec) co_return std::unexpected(ec);
    co_return std::unique_ptr<Socket>(std::move(socket));
}

}  // namespace

asio::awaitable<Connected> connect_tls(const Address& address, const ConnectOptions& options) {
    return connect_tls_here(address, options);
}

}  // namespace detail

}  // namespace util::ws
