#include "voice/transport/signaling_socket.hpp"

#include <algorithm>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/url/parse.hpp>

#include "util/json_text.hpp"
#include "voice/transport/user_agent.hpp"

namespace voice::transport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr auto kSendLimit = std::chrono::seconds(5);
constexpr std::string_view kDisconnected = "Voice signaling disconnected";
// Sends are awaited one at a time, so a message's frame is all the output ever queued.
constexpr size_t kMaxQueuedOutput = 131'072;

// Bytes of the masked frame that carries `payload` bytes.
size_t client_frame_bytes(size_t payload) {
    const size_t length_field = payload > 65'535 ? 8 : payload > 125 ? 2 : 0;
    return 2 + length_field + 4 + payload;
}

bool header_value_allowed(std::string_view value) {
    return std::ranges::none_of(value, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string host_header;
    std::string target;
};

std::optional<Address> parse_address(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed || parsed->encoded_host().empty()) return std::nullopt;
    Address address;
    if (parsed->scheme() == "wss") {
        address.tls = true;
    } else if (parsed->scheme() != "ws") {
        return std::nullopt;
    }
    address.host = std::string(parsed->encoded_host());
    if (parsed->host_type() == boost::urls::host_type::ipv6) address.host = parsed->host_ipv6_address().to_string();
    address.port = parsed->has_port() ? std::string(parsed->port()) : (address.tls ? "443" : "80");
    address.host_header = std::string(parsed->encoded_host_and_port());
    address.target = parsed->encoded_path().empty() ? "/" : std::string(parsed->encoded_path());
    if (parsed->has_query()) address.target += "?" + std::string(parsed->encoded_query());
    return address;
}

template <class Ws>
class SocketOver final : public SignalingSocket {
public:
    template <class... Args>
    explicit SocketOver(TlsConfig tls, Args&&... args) : tls_(std::move(tls)), ws_(std::forward<Args>(args)...) {}

    Ws& stream() { return ws_; }

    asio::awaitable<error_code> handshake(const Address& address) {
        ws_.read_message_max(kMaxSignalMessage);
        ws_.auto_fragment(false);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = websocket::stream_base::none();
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.erase(beast::http::field::user_agent);
            const std::string* agent = USER_AGENT.get();
            if (!agent || !header_value_allowed(*agent)) return;
            request.insert("user-agent", *agent);
            request.insert("origin", kWebOrigin);
        }));
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping) ++pings_;
        });
        error_code ec;
        co_await ws_.async_handshake(address.host_header, address.target, asio::redirect_error(asio::use_awaitable, ec));
        co_return ec;
    }

    asio::awaitable<Incoming> receive() override {
        Incoming item;
        if (ended_) co_return item;
        beast::flat_buffer buffer;
        error_code ec;
        co_await ws_.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        item.pings = std::exchange(pings_, 0);
        if (ec == websocket::error::closed) {
            ended_ = true;
            item.kind = Incoming::Kind::close;
            if (ws_.reason().code != websocket::close_code::none)
                item.close_code = static_cast<uint16_t>(ws_.reason().code);
            co_return item;
        }
        if (ec) {
            ended_ = true;
            item.kind = Incoming::Kind::error;
            co_return item;
        }
        item.kind = ws_.got_binary() ? Incoming::Kind::binary : Incoming::Kind::text;
        item.data = beast::buffers_to_string(buffer.data());
        co_return item;
    }

    asio::awaitable<std::expected<void, std::string_view>> send(std::string_view data, bool binary) override {
        if (ended_ || client_frame_bytes(data.size()) > kMaxQueuedOutput) co_return std::unexpected(kDisconnected);
        ws_.binary(binary);
        asio::steady_timer limit(ws_.get_executor(), kSendLimit);
        error_code ec;
        auto outcome = co_await (ws_.async_write(asio::buffer(data.data(), data.size()),
                                                 asio::redirect_error(asio::use_awaitable, ec)) ||
                                 limit.async_wait(asio::use_awaitable));
        if (outcome.index() == 1) {
            ended_ = true;
            co_return std::unexpected("Voice signaling write timed out");
        }
        if (ec) {
            ended_ = true;
            co_return std::unexpected(kDisconnected);
        }
        co_return std::expected<void, std::string_view>{};
    }

    void shut() override {
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    TlsConfig tls_;  // outlives the stream that refers to it
    Ws ws_;
    uint32_t pings_ = 0;
    bool ended_ = false;
};

asio::awaitable<error_code> connect_tcp(beast::tcp_stream& stream, const Address& address) {
    error_code ec;
    asio::ip::tcp::resolver resolver(stream.get_executor());
    auto endpoints =
        co_await resolver.async_resolve(address.host, address.port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ec;
    if (endpoints.empty()) co_return asio::error::host_not_found;
    co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    co_return ec;
}

}  // namespace

std::expected<TlsConfig, std::string_view> tls_connector(std::string_view extra_root_pem) {
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    SSL_CTX* native = context->native_handle();
    error_code ec;
    context->set_default_verify_paths(ec);
    context->set_verify_mode(asio::ssl::verify_peer);
    const bool ok =
        !ec && SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) == 1 &&
        SSL_CTX_set_max_proto_version(native, TLS1_3_VERSION) == 1 &&
        SSL_CTX_set_ciphersuites(native, "TLS_AES_256_GCM_SHA384:TLS_AES_128_GCM_SHA256:TLS_CHACHA20_POLY1305_SHA256") ==
            1 &&
        SSL_CTX_set_cipher_list(native,
                                "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256:"
                                "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-AES256-GCM-SHA384:"
                                "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-CHACHA20-POLY1305") == 1 &&
        SSL_CTX_set1_groups_list(native, "X25519:P-256:P-384") == 1;
    if (!ok) return std::unexpected("Voice TLS configuration failed");
    if (!extra_root_pem.empty()) {
        context->add_certificate_authority(asio::buffer(extra_root_pem.data(), extra_root_pem.size()), ec);
        if (ec) return std::unexpected("Voice TLS configuration failed");
    }
    return context;
}

namespace {

// The body, in this file's own namespace with the types its frame holds.
asio::awaitable<Connected> connect_signaling_here(std::string url, TlsConfig tls) {
    const auto address = parse_address(url);
    if (!address) co_return std::unexpected("not a ws or wss URL with a host");
    auto executor = co_await asio::this_coro::executor;
    error_code ec;
    if (!address->tls) {
        using Plain = SocketOver<websocket::stream<beast::tcp_stream, false>>;
        auto socket = std::make_unique<Plain>(tls, executor);
        ec = co_await connect_tcp(beast::get_lowest_layer(socket->stream()), *address);
        if (!ec) ec = co_await socket->handshake(*address);
        if (ec) co_return std::unexpected(ec.message());
        co_return std::unique_ptr<SignalingSocket>(std::move(socket));
    }
    if (!tls) co_return std::unexpected("no TLS configuration");
    using Tls = SocketOver<websocket::stream<beast::ssl_stream<beast::tcp_stream>, false>>;
    auto socket = std::make_unique<Tls>(tls, executor, *tls);
    ec = co_await connect_tcp(beast::get_lowest_layer(socket->stream()), *address);
    if (ec) co_return std::unexpected(ec.message());
    auto& tls_stream = socket->stream().next_layer();
    if (!SSL_set_tlsext_host_name(tls_stream.native_handle(), address->host.c_str()))
        co_return std::unexpected("server name rejected");
    tls_stream.set_verify_callback(asio::ssl::host_name_verification(address->host));
    co_await tls_stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) ec = co_await socket->handshake(*address);
    if (ec) co_return std::unexpected(ec.message());
    co_return std::unique_ptr<SignalingSocket>(std::move(socket));
}

}  // namespace

asio::awaitable<Connected> connect_signaling(std::string url, TlsConfig tls) {
    return connect_signaling_here(std::move(url), std::move(tls));
}

asio::awaitable<std::expected<std::unique_ptr<SignalingSocket>, std::string_view>> connect_with_retry(
    std::string url, TlsConfig tls, const RetryPolicy& policy, std::string_view failed, std::string_view timed_out) {
    auto executor = co_await asio::this_coro::executor;
    bool last_timed_out = false;
    for (const auto wait : policy.waits) {
        if (wait.count() > 0) {
            if (policy.wait) {
                co_await policy.wait(wait);
            } else {
                asio::steady_timer timer(executor, wait);
                co_await timer.async_wait(asio::use_awaitable);
            }
        }
        asio::steady_timer deadline(executor, policy.attempt_deadline);
        auto outcome = co_await (connect_signaling(url, tls) || deadline.async_wait(asio::use_awaitable));
        if (outcome.index() == 0) {
            auto connected = std::move(std::get<0>(outcome));
            if (connected) co_return std::move(*connected);
            last_timed_out = false;
        } else {
            last_timed_out = true;
        }
    }
    co_return std::unexpected(last_timed_out ? timed_out : failed);
}

asio::awaitable<std::expected<void, std::string_view>> send_json(SignalingSocket& socket,
                                                                 const boost::json::value& value) {
    const std::string text = util::json::to_text(value, {.sort_keys = true});
    co_return co_await socket.send(text, false);
}

}  // namespace voice::transport
