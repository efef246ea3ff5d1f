#pragma once
// One connection to the gateway, from the TCP connect to the end of the
// WebSocket: Hello, IDENTIFY or RESUME, heartbeats, dispatches to the sink,
// and the payloads and presences of the command queue.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "discord/gateway/command_queue.hpp"
#include "discord/gateway/session_state.hpp"
#include "util/json_document.hpp"

namespace discord::gateway {

// How one connection ended, and so what the gateway task does next.
struct SessionEnd {
    struct Reconnect {  // wait the back-off and connect again
        std::string reason;
    };
    struct LoginEnded {};  // close 4004: the login is no longer valid
    struct Fatal {         // close 4010 to 4014: give up
        std::string reason;
    };
    struct Stopped {};  // a Stop command, or the command queue closed

    std::variant<Reconnect, LoginEnded, Fatal, Stopped> value;
};

// What the connection reports, inline and in order.
struct SessionEvent {
    struct Connected {};
    struct Dispatch {
        std::string name;
        util::json::JsonDocument data;  // read-only: copy parts out into storage of their own
    };
    struct TokenReplaced {
        std::string token;
    };

    std::variant<Connected, Dispatch, TokenReplaced> value;
};
using SessionSink = std::function<void(SessionEvent)>;

// The connection's waits; tests shorten them.
struct SessionOptions {
    std::chrono::milliseconds hello_timeout{20000};
    std::chrono::milliseconds invalid_session_delay{1500};
    std::uint64_t invalid_session_jitter_ms = 3000;
    // Resolve, TCP, TLS and the WebSocket handshake together; also the wait for
    // the server's answer to our close frame.
    std::chrono::milliseconds connect_timeout{30000};
};

inline constexpr std::uint64_t kDefaultHeartbeatMs = 41250;
inline constexpr std::size_t kMaxWebSocketMessage = 256u * 1024 * 1024;
// Resume addresses are kept only on this domain or below it.
inline constexpr std::string_view kGatewayDomain = "discord.gg";

// Runs one connection to `url` (complete, with its query). The state and the
// receiver are borrowed for the whole run; the sink is called inline. Run it on
// a single-threaded executor: the connection's parts share it unlocked.
boost::asio::awaitable<SessionEnd> run_session(std::string url, SessionState& state, CommandQueue& commands,
                                               const SessionSink& sink, const SessionOptions& options = {});

// The address of the next attempt: the resume address when the state can
// resume, else `gateway_url`; with the query for JSON, v9 and zlib-stream.
std::string session_address(const SessionState& state, std::string_view gateway_url);

// Sub-second nanoseconds of the wall clock modulo max (0 counts as 1).
std::uint64_t jitter(std::uint64_t max);

// True for "wss://" addresses on the service's gateway domain.
bool is_discord_gateway(std::string_view url);

// Removes "auth_token" from an object; returns it when it was a non-empty string.
std::optional<std::string> take_auth_token(util::json::JsonDocument& payload);

}  // namespace discord::gateway
