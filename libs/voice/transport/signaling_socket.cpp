/*
 * Opens the voice signalling WebSocket and carries whole messages over it, using Boost.Asio
 * coroutines. connect_with_retry runs connect_signaling under a deadline for each configured wait
 * and hands back a Signaling object as a SignalingSocket. The context built by tls_connector is
 * shared by all attempts and is required just for wss URLs. Within Signaling, receive and send
 * share the flag ended_: either one sets it on failure and both check it first, so a broken
 * connection stops both directions.
 */
#include "voice/transport/signaling_socket.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include "util/json_text.hpp"
#include "util/openssl_library.hpp"
#include "util/web_socket.hpp"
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
    // A WebSocket header holds lengths up to 125 in its second byte; longer ones take 2 more
    // bytes, and those above 65,535 take 8. The 4 is the client's masking key. For a payload of
    // 126 bytes: 2 + 2 + 4 + 126 = 134.
    const size_t length_field = payload > 65'535 ? 8 : payload > 125 ? 2 : 0;
    return 2 + length_field + 4 + payload;
}

// Whole messages and their kinds, sends under a time limit, and the end of the
// conversation once a read or a send fails.
class Signaling final : public SignalingSocket {
public:
    explicit Signaling(std::unique_ptr<util::ws::Socket> ws) : ws_(std::move(ws)) {}

    asio::awaitable<Incoming> receive() override {
        Incoming item;
        // After a close, a failed read or a failed send, the socket is not read again: the caller
        // gets the default item, whose kind is end.
        if (ended_) co_return item;
        beast::flat_buffer buffer;
        const error_code ec = co_await ws_->read(buffer);
        // Collected before the result is examined, so pings answered during a read that then
        // closes or fails are still counted.
        item.pings = ws_->take_pings();
        if (ec == websocket::error::closed) {
            ended_ = true;
            item.kind = Incoming::Kind::close;
            if (ws_->reason().code != websocket::close_code::none)
                item.close_code = static_cast<uint16_t>(ws_->reason().code);
            co_return item;
        }
        if (ec) {
            ended_ = true;
            item.kind = Incoming::Kind::error;
            co_return item;
        }
        item.kind = ws_->got_binary() ? Incoming::Kind::binary : Incoming::Kind::text;
        item.data = beast::buffers_to_string(buffer.data());
        co_return item;
    }

    asio::awaitable<std::expected<void, std::string_view>> send(std::string_view data, bool binary) override {
        // The largest payload that passes is 131,058 bytes, since its header takes 14. A longer
        // one is refused before anything is written and leaves ended_ unset, so smaller messages
        // can still follow.
        if (ended_ || client_frame_bytes(data.size()) > kMaxQueuedOutput) co_return std::unexpected(kDisconnected);
        asio::steady_timer limit(ws_->executor(), kSendLimit);
        // The first operation to finish cancels the other. Index 0 is the write, which reports
        // failure as a returned error code; index 1 is the timer.
        auto outcome = co_await (ws_->write(data, binary) || limit.async_wait(asio::use_awaitable));
        if (outcome.index() == 1) {
            // A cancelled write may have put part of a frame on the wire, so nothing sent after it
            // could be framed correctly.
            ended_ = true;
            co_return std::unexpected("Voice signaling write timed out");
        }
        if (std::get<0>(outcome)) {
            ended_ = true;
            co_return std::unexpected(kDisconnected);
        }
        co_return std::expected<void, std::string_view>{};
    }

    void shut() override { ws_->shut(); }

private:
    std::unique_ptr<util::ws::Socket> ws_;
    bool ended_ = false;
};

}  // namespace

std::expected<TlsConfig, std::string_view> tls_connector(std::string_view extra_root_pem) {
    if (const auto& openssl = util::openssl::load(); !openssl) return std::unexpected(std::string_view(openssl.error()));
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    SSL_CTX* native = context->native_handle();
    error_code ec;
    context->set_default_verify_paths(ec);
    context->set_verify_mode(asio::ssl::verify_peer);
    // OpenSSL's setters return 1 on success, and the chain stops at the first failure. TLS 1.3
    // suites and the TLS 1.2 cipher list are separate settings, so restricting both versions takes
    // both calls.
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
    const auto address = util::ws::parse_address(url);
    if (!address) co_return std::unexpected("not a ws or wss URL with a host");
    if (address->tls && !tls) co_return std::unexpected("no TLS configuration");
    util::ws::ConnectOptions options{.connect_timeout = std::nullopt,
                                     .max_message = kMaxSignalMessage,
                                     .headers = {},
                                     .library_user_agent = false,
                                     .tls = address->tls ? std::move(tls) : nullptr};
    // The two headers go together: without a user agent, or with one that is not allowed as a
    // header value, origin is left out too.
    if (const std::string* agent = USER_AGENT.get(); agent && util::ws::header_value_allowed(*agent))
        options.headers = {{"user-agent", *agent}, {"origin", std::string(kWebOrigin)}};
    auto connected = co_await util::ws::connect(*address, options);
    if (!connected) co_return std::unexpected(connected.error().message());
    co_return std::make_unique<Signaling>(std::move(*connected));
}

}  // namespace

asio::awaitable<Connected> connect_signaling(std::string url, TlsConfig tls) {
    return connect_signaling_here(std::move(url), std::move(tls));
}

// Makes one attempt per entry of policy.waits, sleeping that long beforehand. The defaults give
// four attempts, with 7.5 s of waiting and up to 4 × 10 s of connecting. An empty list returns
// failed at once. policy and both texts are not copied, so they must outlive the awaitable.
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
        // url and tls are copied because a later attempt may need them again.
        auto outcome = co_await (connect_signaling(url, tls) || deadline.async_wait(asio::use_awaitable));
        if (outcome.index() == 0) {
            auto connected = std::move(std::get<0>(outcome));
            if (connected) co_return std::move(*connected);
            last_timed_out = false;
        } else {
            last_timed_out = true;
        }
    }
    // The last attempt alone decides the text: a timeout followed by a refusal gives failed. The
    // reason inside a refused attempt is not passed on.
    co_return std::unexpected(last_timed_out ? timed_out : failed);
}

asio::awaitable<std::expected<void, std::string_view>> send_json(SignalingSocket& socket,
                                                                 const boost::json::value& value) {
    const std::string text = util::json::to_text(value, {.sort_keys = true});
    // send takes a view, so text has to stay in this coroutine's frame until the write is done;
    // returning send's awaitable directly would leave the view dangling.
    co_return co_await socket.send(text, false);
}

}  // namespace voice::transport
