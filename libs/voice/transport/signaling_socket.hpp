#pragma once
// The voice signalling WebSocket: connect (plain or TLS) under a deadline with
// the session's retry policy, send with a 5 s limit, receive whole messages.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/fwd.hpp>

namespace boost::asio::ssl {
class context;
}

namespace voice::transport {

inline constexpr size_t kMaxSignalMessage = 65536;
inline constexpr std::string_view kWebOrigin = "https://discord.com";

// The TLS client configuration of one session: TLS 1.2 and 1.3 with the
// session's suites and groups, the system's trust store, host-name checks.
// `extra_root_pem` adds one more trusted root (tests' own certification authority).
using TlsConfig = std::shared_ptr<boost::asio::ssl::context>;
std::expected<TlsConfig, std::string_view> tls_connector(std::string_view extra_root_pem = {});

struct Incoming {
    enum class Kind { text, binary, close, error, end };
    Kind kind = Kind::end;
    std::string data;
    // A close frame's code; absent when the peer sent none.
    std::optional<uint16_t> close_code;
    // Ping frames answered while this item was read; they count towards the frame budget.
    uint32_t pings = 0;
};

class SignalingSocket {
public:
    virtual ~SignalingSocket() = default;
    virtual boost::asio::awaitable<Incoming> receive() = 0;
    // Success or "Voice signaling write timed out" / "Voice signaling disconnected".
    virtual boost::asio::awaitable<std::expected<void, std::string_view>> send(std::string_view data, bool binary) = 0;
    // Closes the connection at once; a pending receive ends.
    virtual void shut() = 0;
};

using Connected = std::expected<std::unique_ptr<SignalingSocket>, std::string>;

// One attempt; the caller bounds it with a deadline.
boost::asio::awaitable<Connected> connect_signaling(std::string url, TlsConfig tls);

// Waits of the retry policy, and the clock that serves them (tests shorten time).
struct RetryPolicy {
    std::vector<std::chrono::milliseconds> waits{std::chrono::milliseconds(0), std::chrono::milliseconds(500),
                                                 std::chrono::milliseconds(2000), std::chrono::milliseconds(5000)};
    std::chrono::milliseconds attempt_deadline{10000};
    std::function<boost::asio::awaitable<void>(std::chrono::milliseconds)> wait;
};

boost::asio::awaitable<std::expected<std::unique_ptr<SignalingSocket>, std::string_view>> connect_with_retry(
    std::string url, TlsConfig tls, const RetryPolicy& policy, std::string_view failed, std::string_view timed_out);

boost::asio::awaitable<std::expected<void, std::string_view>> send_json(SignalingSocket& socket,
                                                                        const boost::json::value& value);

}  // namespace voice::transport
