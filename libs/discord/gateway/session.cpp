#include "discord/gateway/session.hpp"
#include "discord/gateway/gateway_log.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/json/parse.hpp>
#include <boost/url/parse.hpp>

#include "discord/gateway/frames.hpp"
#include "discord/fingerprint/fingerprint.hpp"
#include "util/json_text.hpp"
#include "util/log.hpp"
#include "util/openssl_library.hpp"
#include "util/queue_wait.hpp"
#include "util/web_socket.hpp"

namespace discord::gateway {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;
using WebSocket = util::ws::Socket;

constexpr std::string_view kQuery = "/?encoding=json&v=9&compress=zlib-stream";

SessionEnd reconnect(std::string reason) { return {SessionEnd::Reconnect{std::move(reason)}}; }

// Each handler's answer: an ending, or none to go on.
using MaybeEnd = std::optional<SessionEnd>;

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string heartbeat_text(const SessionState& state) {
    boost::json::value seq = nullptr;
    if (state.seq) seq = *state.seq;
    return util::json::to_text(boost::json::object{{"d", seq}, {"op", static_cast<std::uint64_t>(Opcode::heartbeat)}},
                               {.sort_keys = true});
}

std::uint64_t heartbeat_interval_of(const boost::json::object& hello) {
    const auto* d = hello.if_contains("d");
    if (!d || !d->is_object()) return kDefaultHeartbeatMs;
    const auto* interval = d->get_object().if_contains("heartbeat_interval");
    if (!interval) return kDefaultHeartbeatMs;
    if (interval->is_uint64()) return interval->get_uint64();
    if (interval->is_int64() && interval->get_int64() >= 0) return static_cast<std::uint64_t>(interval->get_int64());
    return kDefaultHeartbeatMs;
}

bool is_hello(std::string_view text, std::uint64_t& interval) {
    boost::system::error_code ec;
    const auto value = boost::json::parse(text, ec);
    if (ec || !value.is_object()) return false;
    const auto* op = value.get_object().if_contains("op");
    const bool hello = op && ((op->is_uint64() && op->get_uint64() == 10) || (op->is_int64() && op->get_int64() == 10));
    if (hello) interval = heartbeat_interval_of(value.get_object());
    return hello;
}

// One received message as the reader hands it over.
struct Received {
    error_code ec;
    Message::Kind kind = Message::Kind::other;
    beast::flat_buffer buffer;
    websocket::close_reason close;

    Message message() const {
        const auto data = buffer.data();
        return {kind, {static_cast<const unsigned char*>(data.data()), data.size()}};
    }
};

// One connection after its handshake. A reader coroutine puts each message
// into a one-place inbox; the main loop waits on one timer, `wake`, which
// every source cancels when it has something, and handles one ready source
// per pass.
class Connection {
public:
    Connection(WebSocket& ws, SessionState& state, CommandQueue& commands, const SessionSink& sink,
               const SessionOptions& options)
        : ws_(ws),
          state_(state),
          commands_(commands),
          sink_(sink),
          options_(options),
          wake_(std::make_shared<asio::steady_timer>(ws.executor())),
          reader_gate_(ws.executor()),
          random_(static_cast<std::uint32_t>(jitter(1u << 31))) {}

    asio::awaitable<SessionEnd> run() {
        auto executor = ws_.executor();
        util::ArrivalWaker<Command> arrivals(commands_, executor, wake_);
        asio::co_spawn(executor, read_loop(), asio::detached);

        std::optional<SessionEnd> end;
        try {
            end = co_await talk();
        } catch (const std::exception& e) {
            end = reconnect(e.what());
        }
        co_await stop_reader();
        co_return std::move(*end);
    }

private:
    // ---- plumbing ----

    asio::awaitable<void> read_loop() {
        for (;;) {
            Received received;
            error_code ec = co_await ws_.read(received.buffer);
            received.ec = ec;
            received.kind = ws_.got_binary() ? Message::Kind::binary : Message::Kind::text;
            if (ec == websocket::error::closed) received.close = ws_.reason();
            inbox_ = std::move(received);
            wake_->cancel();
            if (ec) break;
            while (inbox_ && !stopping_) {
                reader_gate_.expires_at(Instant::max());
                co_await reader_gate_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            }
            if (stopping_) break;
        }
        reader_done_ = true;
        wake_->cancel();
    }

    asio::awaitable<void> stop_reader() {
        stopping_ = true;
        reader_gate_.cancel();
        ws_.shut();
        while (!reader_done_) co_await wait_wake(Instant::max());
    }

    // Returns when a source may have become ready or at the deadline.
    asio::awaitable<void> wait_wake(Instant deadline) {
        error_code ignored;
        wake_->expires_at(deadline);
        co_await wake_->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }

    std::optional<Received> take_inbox() {
        auto received = std::move(inbox_);
        inbox_.reset();
        reader_gate_.cancel();
        return received;
    }

    asio::awaitable<bool> send_text(std::string_view text) {
        const error_code ec = co_await ws_.write(text, false);
        co_return !ec;
    }

    asio::awaitable<void> send_close() {
        co_await ws_.close();
    }

    // ---- the conversation ----

    asio::awaitable<SessionEnd> talk() {
        auto hello = co_await wait_for_hello();
        if (!hello) {
            SessionEnd end = std::move(hello.error());
            co_return end;
        }
        heartbeat_interval_ = std::chrono::milliseconds(*hello);

        if (take_waiting_commands()) co_return SessionEnd{SessionEnd::Stopped{}};
        const bool identified = co_await identify_or_resume();
        if (!identified) co_return reconnect("failed to identify");
        SessionEnd end = co_await main_loop();
        co_return end;
    }

    using HelloResult = std::expected<std::uint64_t, SessionEnd>;

    asio::awaitable<HelloResult> wait_for_hello() {
        auto deadline = Clock::now() + options_.hello_timeout;
        for (;;) {
            if (!inbox_) {
                if (Clock::now() >= deadline) co_return HelloResult(std::unexpect, reconnect("no hello from gateway"));
                co_await wait_wake(deadline);
                continue;
            }
            auto received = take_inbox();
            if (received->ec) co_return HelloResult(std::unexpect, reconnect("no hello from gateway"));
            deadline = Clock::now() + options_.hello_timeout;
            auto text = message_text(received->message(), inflater_, binary_buffer_);
            if (!text) co_return HelloResult(std::unexpect, reconnect(std::move(text.error())));
            std::uint64_t interval = kDefaultHeartbeatMs;
            if (*text && is_hello(**text, interval)) co_return HelloResult(interval);
        }
    }

    // Takes what waits on the queue before IDENTIFY; true on Stop.
    bool take_waiting_commands() {
        for (;;) {
            auto taken = commands_.try_pop();
            if (!taken.item) return false;
            auto* command = &*taken.item;
            if (auto* send = std::get_if<Command::Send>(&command->value)) {
                state_.queue(std::move(send->payload));
            } else if (auto* presence = std::get_if<Command::Presence>(&command->value)) {
                state_.presence_sender.wanted_presence = std::move(presence->presence);
            } else {
                return true;
            }
        }
    }

    asio::awaitable<bool> identify_or_resume() {
        boost::json::value payload;
        const bool resume = state_.session_id && state_.seq;
        if (resume) {
            compact_requested_ = false;
            payload = boost::json::object{
                {"d", {{"seq", *state_.seq}, {"session_id", *state_.session_id}, {"token", state_.login_token}}},
                {"op", static_cast<std::uint64_t>(Opcode::resume)}};
        } else {
            compact_requested_ = !state_.classic_ready && CAPABILITIES != 0;
            payload = identify(state_.login_token, state_.presence_sender.wanted_presence, compact_requested_,
                               CAPABILITIES);
        }
        const std::string text = util::json::to_text(payload, {.sort_keys = true});
        const bool sent = co_await send_text(text);
        if (!sent) co_return false;
        if (!resume) state_.presence_sender.identified();
        log().info("gateway: sent {}", resume ? "RESUME" : "IDENTIFY");
        next_heartbeat_ = Clock::now() + std::chrono::milliseconds(jitter(heartbeat_interval_.count()));
        heartbeat_acked_ = true;
        session_ready_ = false;
        co_return true;
    }

    enum class Source { presence, heartbeat, message, command };

    asio::awaitable<SessionEnd> main_loop() {
        for (;;) {
            const auto now = Clock::now();
            std::array<Source, 4> ready{};
            std::size_t count = 0;
            auto& held = state_.presence_sender.held_back;
            if (held && held->at <= now) ready[count++] = Source::presence;
            if (next_heartbeat_ <= now) ready[count++] = Source::heartbeat;
            if (inbox_) ready[count++] = Source::message;
            if (commands_.ready()) ready[count++] = Source::command;
            if (count == 0) {
                co_await wait_wake(held ? std::min(held->at, next_heartbeat_) : next_heartbeat_);
                continue;
            }
            // None has priority: pick among the ready ones at random.
            const Source source = ready[std::uniform_int_distribution<std::size_t>(0, count - 1)(random_)];
            MaybeEnd end;
            if (source == Source::presence) {
                co_await on_presence_timer();
            } else if (source == Source::heartbeat) {
                end = co_await on_heartbeat_due();
            } else if (source == Source::message) {
                Received received = std::move(*take_inbox());
                end = co_await on_message(std::move(received));
            } else {
                end = co_await on_command();
            }
            if (end) co_return std::move(*end);
        }
    }

    asio::awaitable<void> on_presence_timer() {
        auto held = std::move(*state_.presence_sender.held_back);
        state_.presence_sender.held_back.reset();
        auto payload = state_.presence_sender.next_payload(std::move(held.presence), Clock::now());
        if (payload && session_ready_) co_await send_presence(*payload);
    }

    asio::awaitable<void> send_presence(const boost::json::value& payload) {
        const auto text = state_.presence_out(payload);
        if (text) co_await send_text(*text);
    }

    asio::awaitable<MaybeEnd> on_heartbeat_due() {
        if (!heartbeat_acked_) co_return MaybeEnd(reconnect("heartbeat not acknowledged"));
        heartbeat_acked_ = false;
        const std::string text = heartbeat_text(state_);
        const bool sent = co_await send_text(text);
        if (!sent) co_return MaybeEnd(reconnect("failed to send heartbeat"));
        next_heartbeat_ = Clock::now() + heartbeat_interval_;
        co_return MaybeEnd();
    }

    asio::awaitable<MaybeEnd> on_command() {
        auto taken = commands_.try_pop();
        auto* command = taken.item ? &*taken.item : nullptr;
        if (!command || std::holds_alternative<Command::Stop>(command->value)) {
            co_await send_close();
            co_return MaybeEnd(SessionEnd{SessionEnd::Stopped{}});
        }
        if (auto* send = std::get_if<Command::Send>(&command->value)) {
            if (!session_ready_) {
                state_.queue(std::move(send->payload));
            } else {
                const auto text = state_.outgoing(send->payload);
                if (text) co_await send_text(*text);
            }
        } else if (auto* presence = std::get_if<Command::Presence>(&command->value)) {
            const auto payload =
                state_.presence_sender.update(std::move(presence->presence), session_ready_, Clock::now());
            if (payload) co_await send_presence(*payload);
        }
        co_return MaybeEnd();
    }

    asio::awaitable<MaybeEnd> on_message(Received received) {
        if (received.ec == websocket::error::closed) co_return MaybeEnd(on_close(received.close));
        if (received.ec == asio::error::eof) co_return MaybeEnd(reconnect("connection closed"));
        if (received.ec) co_return MaybeEnd(reconnect(received.ec.message()));

        // Inflated and parsed as one: the parse checks the text's UTF-8.
        auto text = message_text(received.message(), inflater_, binary_buffer_, false);
        if (!text) co_return MaybeEnd(reconnect(std::move(text.error())));
        if (!*text) co_return MaybeEnd();
        auto envelope = parse_inflated_payload(**text);
        if (!envelope && envelope.error() == kCouldNotDecompress)
            co_return MaybeEnd(reconnect(std::move(envelope.error())));
        if (!envelope) {
            if (compact_requested_ && !session_ready_) {
                log().warn("gateway: couldn't read READY ({})", envelope.error());
                co_await send_close();
                co_return MaybeEnd(reconnect(classic_instead(state_)));
            }
            log().warn("bad gateway payload: {}", envelope.error());
            co_return MaybeEnd();
        }
        const auto op = static_cast<Opcode>(envelope->op);
        if (op == Opcode::dispatch) {
            if (envelope->s) state_.seq = envelope->s;
            const std::size_t text_bytes = (*text)->size();
            MaybeEnd end = co_await on_dispatch(std::move(*envelope), text_bytes);
            co_return end;
        }
        if (op == Opcode::heartbeat) {
            const std::string heartbeat = heartbeat_text(state_);
            co_await send_text(heartbeat);
        } else if (op == Opcode::reconnect) {
            co_return MaybeEnd(reconnect("server asked to reconnect"));
        } else if (op == Opcode::invalid_session) {
            co_await invalid_session_pause(*envelope->d);
            co_return MaybeEnd(reconnect("invalid session"));
        } else if (op == Opcode::heartbeat_ack) {
            heartbeat_acked_ = true;
        }
        co_return MaybeEnd();
    }

    asio::awaitable<MaybeEnd> on_dispatch(Envelope envelope, std::size_t text_bytes) {
        std::string name = envelope.t.value_or("");
        util::json::JsonDocument data = std::move(envelope.d);
        const bool ready = name == "READY";
        if (ready) {
            if (auto token = take_auth_token(data)) {
                log().info("gateway: Discord replaced the login token");
                state_.login_token = *token;
                sink_(SessionEvent{SessionEvent::TokenReplaced{std::move(*token)}});
            }
            if (compact_requested_ && !is_compact(*data)) {
                co_await send_close();
                co_return MaybeEnd(reconnect(classic_instead(state_)));
            }
            log().info("gateway: READY is {} KB ({})", text_bytes / 1024, compact_requested_ ? "compact" : "classic");
            remember_session(*data);
        }
        if (ready || name == "RESUMED") {
            state_.backoff_secs = 1;
            session_ready_ = true;
            sink_(SessionEvent{SessionEvent::Connected{}});
            if (!ready) {
                const auto presence = state_.presence_sender.resend(Clock::now());
                if (presence) co_await send_presence(*presence);
            }
            co_await send_backlog();
        }
        sink_(SessionEvent{SessionEvent::Dispatch{std::move(name), std::move(data)}});
        co_return MaybeEnd();
    }

    void remember_session(const boost::json::value& data) {
        const auto* object = data.if_object();
        const auto* session_id = object ? object->if_contains("session_id") : nullptr;
        const auto* resume_url = object ? object->if_contains("resume_gateway_url") : nullptr;
        state_.session_id.reset();
        if (session_id && session_id->is_string()) state_.session_id = std::string(session_id->get_string());
        state_.resume_gateway_url.reset();
        if (resume_url && resume_url->is_string() && is_discord_gateway(resume_url->get_string()))
            state_.resume_gateway_url = std::string(resume_url->get_string());
    }

    asio::awaitable<void> send_backlog() {
        auto backlog = std::move(state_.backlog);
        state_.backlog.clear();
        for (const auto& payload : backlog) {
            const auto text = state_.outgoing(payload);
            if (text) co_await send_text(*text);
        }
    }

    // The session may be resumed only when "d" is true; then a pause.
    asio::awaitable<void> invalid_session_pause(const boost::json::value& d) {
        if (!(d.is_bool() && d.get_bool())) {
            state_.session_id.reset();
            state_.seq.reset();
        }
        asio::steady_timer delay(ws_.executor());
        delay.expires_after(options_.invalid_session_delay +
                            std::chrono::milliseconds(jitter(options_.invalid_session_jitter_ms)));
        error_code ignored;
        co_await delay.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }

    SessionEnd on_close(const websocket::close_reason& close) {
        const std::uint16_t code = close.code == websocket::close_code::none ? 1000 : close.code;
        log().info("gateway: Discord closed the connection: {} {}", code, std::string_view(close.reason));
        if (code == 4002) {
            log().warn("gateway: last payloads sent before the 4002:");
            for (const auto& sent : state_.sent_history) {
                log().warn("  op {}, {} bytes", sent.op, sent.byte_len);
                util::log::debug(log(), "    {}", sent.text_head);
            }
        }
        state_.sent_history.clear();
        if (code == 4004) return {SessionEnd::LoginEnded{}};
        if (code == 4007 || code == 4009) {
            state_.session_id.reset();
            state_.seq.reset();
            return reconnect(fmt::format("session expired ({})", code));
        }
        if (code >= 4010 && code <= 4014) return {SessionEnd::Fatal{fmt::format("gateway closed with code {}", code)}};
        return reconnect(fmt::format("gateway closed ({})", code));
    }

    WebSocket& ws_;
    SessionState& state_;
    CommandQueue& commands_;
    const SessionSink& sink_;
    const SessionOptions& options_;

    std::shared_ptr<asio::steady_timer> wake_;
    asio::steady_timer reader_gate_;
    std::optional<Received> inbox_;
    bool reader_done_ = false;
    bool stopping_ = false;

    Inflater inflater_;
    std::vector<unsigned char> binary_buffer_;
    std::minstd_rand random_;

    std::chrono::milliseconds heartbeat_interval_{kDefaultHeartbeatMs};
    Instant next_heartbeat_{};
    bool heartbeat_acked_ = true;
    bool session_ready_ = false;
    bool compact_requested_ = false;
};

}  // namespace


namespace {

// The session's body, in this file's own namespace with the connection its frame holds.
asio::awaitable<SessionEnd> run_session_here(std::string url, SessionState& state, CommandQueue& commands,
                                             const SessionSink& sink, const SessionOptions& options) {
    auto address = util::ws::parse_address(url);
    if (!address) co_return reconnect("bad gateway address: " + address.error());
    if (address->tls && !util::openssl::load())
        co_return reconnect("couldn't connect: " + util::openssl::load().error());
    util::ws::ConnectOptions connect{.connect_timeout = options.connect_timeout,
                                     .max_message = kMaxWebSocketMessage,
                                     .headers = {},
                                     .library_user_agent = true,
                                     .tls = address->tls ? util::ws::system_tls() : nullptr};
    for (auto& [name, value] : fingerprint::websocket_headers()) connect.headers.emplace_back(name, std::move(value));
    util::ws::Connected connected = co_await util::ws::connect(*address, connect);
    if (!connected) co_return reconnect("couldn't connect: " + connected.error().message());
    Connection connection(**connected, state, commands, sink, options);
    SessionEnd end = co_await connection.run();
    co_return end;
}

}  // namespace

asio::awaitable<SessionEnd> run_session(std::string url, SessionState& state, CommandQueue& commands,
                                        const SessionSink& sink, const SessionOptions& options) {
    return run_session_here(std::move(url), state, commands, sink, options);
}

std::string session_address(const SessionState& state, std::string_view gateway_url) {
    std::string address(state.session_id && state.resume_gateway_url ? *state.resume_gateway_url : gateway_url);
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address + std::string(kQuery);
}

std::uint64_t jitter(std::uint64_t max) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanos = since_epoch.count() < 0
                           ? 0
                           : std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() % 1000000000;
    return static_cast<std::uint64_t>(nanos) % std::max<std::uint64_t>(max, 1);
}

bool is_discord_gateway(std::string_view url) {
    constexpr std::string_view scheme = "wss://";
    if (!url.starts_with(scheme)) return false;
    const auto rest = url.substr(scheme.size());
    const auto host = to_lower_ascii(rest.substr(0, rest.find_first_of(":/?")));
    if (host.empty()) return false;
    return host == kGatewayDomain ||
           (host.size() > kGatewayDomain.size() && host.ends_with(kGatewayDomain) &&
            host[host.size() - kGatewayDomain.size() - 1] == '.');
}

std::optional<std::string> take_auth_token(util::json::JsonDocument& payload) {
    const auto* object = payload->if_object();
    const auto* token = object ? object->if_contains("auth_token") : nullptr;
    if (!token) return std::nullopt;
    std::optional<std::string> text;
    if (token->is_string() && !token->get_string().empty()) text.emplace(token->get_string());
    payload.erase_member("auth_token");
    return text;
}

}  // namespace discord::gateway
