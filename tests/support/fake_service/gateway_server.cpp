/*
 * Runs a scripted gateway whose behaviour the test drives step by step. An HTTP upgrade becomes a
 * GatewayConnection::Shared with two coroutines: the reader records what the client sends, and the
 * writer carries out queued steps in order. The test holds a GatewayConnection, whose sending
 * methods merely queue a step and return, while its waiting methods block on a condition variable
 * until the reader reports something. Socket, timer and zlib stream belong to the server's thread;
 * a mutex guards what both sides touch.
 */
#include "support/fake_service/gateway_server.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "support/fake_service/gateway_deflater.hpp"
#include "support/fake_service/http_upgrade.hpp"

namespace test_support {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The fallback is the largest 64-bit value, which matches none of the ops tested for, so payloads
// without a numeric op are treated as ordinary messages.
std::uint64_t op_of(const boost::json::value& payload) {
    const auto* object = payload.if_object();
    const auto* op = object ? object->if_contains("op") : nullptr;
    return op && op->is_number() ? op->to_number<std::uint64_t>() : ~std::uint64_t{0};
}

// The length of an op 8 payload's "d"."user_ids" (0 without one).
std::size_t member_ids_in(const boost::json::value& payload) {
    // as_object would throw for anything but an object; the caller has already found a numeric op
    // in the payload, which proves it is one.
    const auto* d = payload.as_object().if_contains("d");
    const auto* ids = d && d->is_object() ? d->as_object().if_contains("user_ids") : nullptr;
    if (!ids) return 0;
    return ids->is_array() ? ids->as_array().size() : 1;  // a single id may stand alone
}

}  // namespace

// One action for the writer. `text` serves the compressed and text kinds, `bytes` the binary kind,
// `frames` the compressed kind and `close` the close kind; drop uses none of them.
struct GatewayStep {
    enum class Kind { compressed, text, binary, close, drop };
    Kind kind = Kind::text;
    std::string text;
    std::vector<unsigned char> bytes;
    std::size_t frames = 1;
    std::optional<websocket::close_reason> close;  // none: a close frame without code

    static GatewayStep compressed_text(std::string text, std::size_t frames = 1) {
        GatewayStep step;
        step.kind = Kind::compressed;
        step.text = std::move(text);
        step.frames = frames;
        return step;
    }
    static GatewayStep of(Kind kind) {
        GatewayStep step;
        step.kind = kind;
        return step;
    }
};

// State of one connection, kept alive by the coroutines, by posted wake-ups and by the test's
// GatewayConnection. It must be owned by a shared_ptr, since queue calls shared_from_this.
struct GatewayConnection::Shared : std::enable_shared_from_this<Shared> {
    explicit Shared(asio::ip::tcp::socket socket) : ws(std::move(socket)), wake(ws.get_executor()) {}

    // Used on the HTTP server's thread only.
    // Without permessage-deflate, as the real gateway: the stream is compressed inside.
    websocket::stream<beast::tcp_stream, false> ws;
    asio::steady_timer wake;  // the writer waits here for steps
    ZlibStreamWriter zlib;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // The target and headers are filled in before the coroutines start and not changed afterwards,
    // so they are read without the lock. The members below them need it.
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::deque<GatewayStep> steps;
    std::deque<boost::json::value> received;
    std::size_t heartbeats = 0;
    std::vector<std::size_t> member_requests;  // user ids in each op 8
    bool ack_heartbeats = true;
    std::optional<GatewayClientClose> ended;

    // Any thread.
    void queue(GatewayStep step) {
        {
            std::lock_guard lock(mutex);
            steps.push_back(std::move(step));
        }
        // The timer may only be touched on the connection's executor, hence the post. The step is
        // pushed first, so the woken writer finds it; if the writer is busy, the cancel does
        // nothing and the step is picked up on its next round.
        asio::post(ws.get_executor(), [self = shared_from_this()] { self->wake.cancel(); });
    }

    // `self` keeps this object alive while the loop runs.
    asio::awaitable<void> read_loop([[maybe_unused]] std::shared_ptr<Shared> self) {
        for (;;) {
            // A fresh buffer for each message, since async_read appends to what a buffer already
            // holds.
            beast::flat_buffer buffer;
            error_code ec;
            co_await ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                GatewayClientClose close;
                // Only a completed close handshake gives this error. A reset or a bare end of the
                // connection leaves the close as constructed, without the client's code.
                if (ec == websocket::error::closed) {
                    close.close_frame = true;
                    close.code = ws.reason().code;
                }
                {
                    std::lock_guard lock(mutex);
                    // Recorded before the notify and the cancel, so that waiting tests and the
                    // writer both see the end when they wake.
                    ended = close;
                }
                changed.notify_all();
                wake.cancel();
                co_return;
            }
            const std::string text = beast::buffers_to_string(buffer.data());
            error_code parse_error;
            boost::json::value payload = boost::json::parse(text, parse_error);
            // Text that is not JSON is kept as a JSON string, so the test can still receive and
            // inspect it.
            if (parse_error) payload = boost::json::string(text);
            bool ack = false;
            {
                std::lock_guard lock(mutex);
                // Heartbeats are counted but not stored, so receive does not return them between
                // the messages a test looks for.
                if (op_of(payload) == 1) {
                    ++heartbeats;
                    ack = ack_heartbeats;
                } else {
                    // The ids are counted before the payload is moved away on the next line.
                    if (op_of(payload) == 8) member_requests.push_back(member_ids_in(payload));
                    received.push_back(std::move(payload));
                }
            }
            changed.notify_all();
            // Queued after the lock is released, because queue takes the same mutex and would
            // deadlock. The answer waits its turn behind steps already queued.
            if (ack) queue(GatewayStep::compressed_text(R"({"op":11})"));
        }
    }

    std::optional<GatewayStep> next_step() {
        std::lock_guard lock(mutex);
        if (steps.empty()) return std::nullopt;
        GatewayStep step = std::move(steps.front());
        steps.pop_front();
        return step;
    }

    bool has_ended() const {
        std::lock_guard lock(mutex);
        return ended.has_value();
    }

    asio::awaitable<void> write_frame(bool binary, asio::const_buffer bytes, error_code& ec) {
        // The setting applies to the next message written, so it is set before each write.
        ws.binary(binary);
        co_await ws.async_write(bytes, asio::redirect_error(asio::use_awaitable, ec));
    }

    // Returns false once the connection is over.
    asio::awaitable<bool> perform(GatewayStep step) {
        // `step` is a by-value parameter and so lives in the coroutine's frame; the buffers below
        // point into it while the writes are suspended.
        error_code ec;
        switch (step.kind) {
        case GatewayStep::Kind::compressed:
            // The message is compressed once and then cut. With frames = 3 the client gets three
            // binary WebSocket messages and must join them before the flush marker completes the
            // payload.
            for (const auto& piece : split_bytes(zlib.compress(step.text), step.frames)) {
                co_await write_frame(true, asio::buffer(piece), ec);
                if (ec) co_return false;
            }
            co_return true;
        case GatewayStep::Kind::text:
            co_await write_frame(false, asio::buffer(step.text), ec);
            co_return !ec;
        case GatewayStep::Kind::binary:
            co_await write_frame(true, asio::buffer(step.bytes), ec);
            co_return !ec;
        case GatewayStep::Kind::close:
            // Steps queued after a close are never carried out, as returning false ends the
            // writer.
            co_await ws.async_close(step.close.value_or(websocket::close_reason(websocket::close_code::none)),
                                    asio::redirect_error(asio::use_awaitable, ec));
            co_return false;
        case GatewayStep::Kind::drop:
            // Ends the TCP connection without a close frame, so the client sees an abrupt loss.
            // Errors from the shutdown are ignored because the connection is over either way.
            beast::get_lowest_layer(ws).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
            beast::get_lowest_layer(ws).close();
            co_return false;
        }
        co_return false;
    }

    asio::awaitable<void> write_loop() {
        for (;;) {
            // Queued steps come before the check for the end, so the loop stops either at a failed
            // write or once the queue is empty and the reader has finished.
            if (auto step = next_step()) {
                if (!co_await perform(std::move(*step))) co_return;
                continue;
            }
            if (has_ended()) co_return;
            error_code ignored;
            // The timer never expires by itself; only a cancel from queue or from the reader wakes
            // the writer, and the wait's error is therefore expected. Nothing suspends between the
            // queue check and this wait, so a wake-up posted meanwhile runs after the wait has
            // begun.
            wake.expires_at(asio::steady_timer::time_point::max());
            co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
    }
};

// Accepted connections waiting for the test to collect them. The upgrade handler and running
// coroutines share ownership, so it may outlive the FakeGateway.
struct FakeGateway::Shared {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::shared_ptr<GatewayConnection>> waiting;
    std::size_t count = 0;

    static void upgrade(std::shared_ptr<Shared> self, asio::ip::tcp::socket socket,
                        boost::beast::http::request<boost::beast::http::string_body> request) {
        auto connection = std::make_shared<GatewayConnection::Shared>(std::move(socket));
        connection->target = std::string(request.target());
        for (const auto& field : request)
            connection->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        auto executor = connection->ws.get_executor();
        // The request is handed to the coroutine by value, because the handshake reads it after
        // this function has returned.
        asio::co_spawn(executor, serve(std::move(self), connection, std::move(request)), asio::detached);
    }

    static asio::awaitable<void> serve(std::shared_ptr<Shared> self, std::shared_ptr<GatewayConnection::Shared> connection,
                                       boost::beast::http::request<boost::beast::http::string_body> request) {
        error_code ec;
        co_await connection->ws.async_accept(request, asio::redirect_error(asio::use_awaitable, ec));
        // A failed handshake is neither counted nor handed to the test.
        if (ec) co_return;
        {
            std::lock_guard lock(self->mutex);
            self->waiting.push_back(std::make_shared<GatewayConnection>(connection));
            ++self->count;
        }
        self->arrived.notify_all();
        // The reader runs as its own coroutine while this one becomes the writer, so sending and
        // receiving do not wait for each other. Both hold a shared_ptr to the connection.
        asio::co_spawn(connection->ws.get_executor(), connection->read_loop(connection), asio::detached);
        co_await connection->write_loop();
    }
};

// ---- GatewayConnection ----

std::string GatewayConnection::target() const { return shared_->target; }

// Returns the first field that matches, ignoring case, or nothing when the client did not send it.
std::optional<std::string> GatewayConnection::header(std::string_view name) const {
    for (const auto& [field, value] : shared_->headers)
        if (equal_ignoring_case(field, name)) return value;
    return std::nullopt;
}

void GatewayConnection::queue(GatewayStep step) { shared_->queue(std::move(step)); }

void GatewayConnection::send(const boost::json::value& payload, std::size_t frames) {
    queue(GatewayStep::compressed_text(boost::json::serialize(payload), frames));
}

void GatewayConnection::send_hello(std::uint64_t heartbeat_interval_ms) {
    // An interval of 1000 goes out as {"op":10,"d":{"heartbeat_interval":1000}}. Nothing sends
    // this by itself; the test must call it.
    send({{"op", 10}, {"d", {{"heartbeat_interval", heartbeat_interval_ms}}}});
}

void GatewayConnection::send_dispatch(std::string_view name, const boost::json::value& data, std::uint64_t seq) {
    send({{"op", 0}, {"t", name}, {"s", seq}, {"d", data}});
}

void GatewayConnection::send_op(std::uint64_t op, const boost::json::value& d) { send({{"op", op}, {"d", d}}); }

// The text is not checked, so a test can deliver broken JSON inside a valid zlib stream.
void GatewayConnection::send_compressed(std::string text) { queue(GatewayStep::compressed_text(std::move(text))); }

void GatewayConnection::send_text(std::string text) {
    auto step = GatewayStep::of(GatewayStep::Kind::text);
    step.text = std::move(text);
    queue(std::move(step));
}

// The bytes bypass the connection's zlib stream and leave its state as it was.
void GatewayConnection::send_binary(std::vector<unsigned char> bytes) {
    auto step = GatewayStep::of(GatewayStep::Kind::binary);
    step.bytes = std::move(bytes);
    queue(std::move(step));
}

void GatewayConnection::close(std::uint16_t code, std::string reason) {
    auto step = GatewayStep::of(GatewayStep::Kind::close);
    step.close = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
    queue(std::move(step));
}

void GatewayConnection::close_without_code() { queue(GatewayStep::of(GatewayStep::Kind::close)); }

void GatewayConnection::drop() { queue(GatewayStep::of(GatewayStep::Kind::drop)); }

void GatewayConnection::set_ack_heartbeats(bool ack) {
    // Applies to heartbeats read from now on; acknowledgements already queued are still sent.
    std::lock_guard lock(shared_->mutex);
    shared_->ack_heartbeats = ack;
}

std::size_t GatewayConnection::heartbeats_received() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->heartbeats;
}

bool GatewayConnection::wait_heartbeats(std::size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(shared_->mutex);
    // The count runs from the start of the connection: waiting for 2 returns true at once if two
    // have already come. False means the time ran out first.
    return shared_->changed.wait_for(lock, bound, [&] { return shared_->heartbeats >= count; });
}

std::vector<std::size_t> GatewayConnection::member_request_sizes() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->member_requests;
}

std::optional<boost::json::value> GatewayConnection::receive(std::chrono::milliseconds bound) {
    std::unique_lock lock(shared_->mutex);
    // An ended connection also stops the wait, but messages that came before the end are still
    // handed out, one per call. Nothing is returned once none are left.
    shared_->changed.wait_for(lock, bound, [&] { return !shared_->received.empty() || shared_->ended; });
    if (shared_->received.empty()) return std::nullopt;
    auto payload = std::move(shared_->received.front());
    shared_->received.pop_front();
    return payload;
}

std::vector<boost::json::value> GatewayConnection::received() const {
    std::lock_guard lock(shared_->mutex);
    // A copy of the messages not yet taken by receive; they stay queued.
    return {shared_->received.begin(), shared_->received.end()};
}

std::optional<GatewayClientClose> GatewayConnection::wait_closed(std::chrono::milliseconds bound) const {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, bound, [&] { return shared_->ended.has_value(); });
    // Still empty if the connection was open when the time ran out.
    return shared_->ended;
}

// ---- FakeGateway ----

FakeGateway::FakeGateway() : own_http_(std::make_unique<HttpServer>()), http_(own_http_.get()) { attach(); }

// The server is borrowed here and must outlive this object, whose destructor uses it again.
FakeGateway::FakeGateway(HttpServer& http) : http_(&http) { attach(); }

void FakeGateway::attach() {
    shared_ = std::make_shared<Shared>();
    // The handler captures the shared state and not `this`, so it does not depend on the
    // FakeGateway's lifetime.
    HttpServerUpgrades::on_upgrade(*http_, [shared = shared_](auto socket, auto request) {
        Shared::upgrade(shared, std::move(socket), std::move(request));
    });
}

FakeGateway::~FakeGateway() {
    // A borrowed server goes on running, so its upgrade handler is removed; an owned one is
    // destroyed with this object.
    if (!own_http_) HttpServerUpgrades::on_upgrade(*http_, nullptr);
}

std::string FakeGateway::base_url() const { return http_->base_url(); }

std::string FakeGateway::url() const { return "ws://127.0.0.1:" + std::to_string(http_->port()) + "/gateway"; }

// Hands out connections in the order they were accepted, each one once, and null when none arrives
// in time.
std::shared_ptr<GatewayConnection> FakeGateway::next_connection(std::chrono::milliseconds bound) {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->arrived.wait_for(lock, bound, [&] { return !shared_->waiting.empty(); })) return nullptr;
    auto connection = std::move(shared_->waiting.front());
    shared_->waiting.pop_front();
    return connection;
}

std::size_t FakeGateway::connection_count() const {
    std::lock_guard lock(shared_->mutex);
    // Counts all accepted connections, including those already collected or ended.
    return shared_->count;
}

}  // namespace test_support
