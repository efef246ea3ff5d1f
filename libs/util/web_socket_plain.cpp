#include <boost/asio/this_coro.hpp>
#include <boost/url/parse.hpp>

#include <algorithm>

#include "util/web_socket_stream.hpp"

namespace util::ws {

std::expected<Address, std::string> parse_address(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return std::unexpected(parsed.error().message());
    std::string scheme(parsed->scheme());
    std::ranges::transform(scheme, scheme.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (scheme != "ws" && scheme != "wss") return std::unexpected("the scheme is not ws or wss");
    Address address;
    address.tls = scheme == "wss";
    address.host = std::string(parsed->encoded_host());
    if (parsed->host_type() == boost::urls::host_type::ipv6) address.host = parsed->host_ipv6_address().to_string();
    if (address.host.empty()) return std::unexpected("the address names no host");
    address.port = parsed->has_port() ? std::string(parsed->port()) : (address.tls ? "443" : "80");
    address.host_header = std::string(parsed->encoded_host_and_port());
    address.target = std::string(parsed->encoded_path());
    if (address.target.empty()) address.target = "/";
    if (parsed->has_query()) address.target += "?" + std::string(parsed->encoded_query());
    return address;
}

bool header_value_allowed(std::string_view value) {
    return std::ranges::none_of(value, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

asio::awaitable<Connected> connect(const Address& address, const ConnectOptions& options) {
    if (address.tls) return detail::connect_tls(address, options);
    return detail::connect_plain(address, options);
}

namespace detail {

asio::awaitable<error_code> connect_tcp(beast::tcp_stream& stream, const Address& address,
                                        const ConnectOptions& options) {
    error_code ec;
    asio::ip::tcp::resolver resolver(stream.get_executor());
    auto endpoints =
        co_await resolver.async_resolve(address.host, address.port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ec;
    if (endpoints.empty()) co_return asio::error::host_not_found;
    if (options.connect_timeout) stream.expires_after(*options.connect_timeout);
    co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    co_return ec;
}

namespace {

using PlainSocket = SocketOver<websocket::stream<beast::tcp_stream, false>>;

// The connection's body, in this file's own namespace with the socket its frame holds.
asio::awaitable<Connected> connect_plain_here(const Address& address, const ConnectOptions& options) {
    auto socket = std::make_unique<PlainSocket>(nullptr, co_await asio::this_coro::executor);
    error_code ec = co_await connect_tcp(beast::get_lowest_layer(socket->stream()), address, options);
    if (!ec) ec = co_await socket->handshake(address, options);
    if (ec) co_return std::unexpected(ec);
    co_return std::unique_ptr<Socket>(std::move(socket));
}

}  // namespace

asio::awaitable<Connected> connect_plain(const Address& address, const ConnectOptions& options) {
    return connect_plain_here(address, options);
}

}  // namespace detail

}  // namespace util::ws
