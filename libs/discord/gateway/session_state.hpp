#pragma once
// What the gateway login keeps across connections: what a RESUME needs, the
// payloads waiting for a ready session, the last payloads sent, the presence
// with its rate limit and the reconnect back-off.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include <boost/json/value.hpp>

namespace discord::gateway {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

inline constexpr std::size_t kMaxBacklog = 64;
inline constexpr std::size_t kMaxPayloadBytes = 4096;
inline constexpr std::size_t kSentHistoryLength = 6;
inline constexpr std::size_t kSentHistoryChars = 240;
inline constexpr std::size_t kPresencesPerWindow = 5;
inline constexpr Clock::duration kPresenceWindow = std::chrono::seconds(20);

// An item of the gateway command queue.
struct Command {
    // A complete gateway payload ({"op": …, "d": …}) built elsewhere.
    struct Send {
        boost::json::value payload;
    };
    // The presence the client wants to show: the "d" of an op 3 payload.
    struct Presence {
        boost::json::value presence;
    };
    // End the connection (and the gateway task while it waits to reconnect).
    struct Stop {};

    std::variant<Send, Presence, Stop> value;
};

struct SentPayload {
    std::uint64_t op = 0;
    std::size_t byte_len = 0;
    std::string text_head;  // the first 240 characters of the text
};

// Holds the presence the client wants and lets at most 5 presence payloads out
// per sliding 20 seconds, holding back the newest one when the window is full.
struct PresenceSender {
    struct HeldBack {
        Instant at;  // when it may go
        boost::json::value presence;
    };

    std::deque<Instant> sent_deadlines;  // hand-out instant + 20 s, oldest first
    std::optional<HeldBack> held_back;
    boost::json::value wanted_presence;  // what IDENTIFY carries
    boost::json::value last_sent = default_presence();

    static boost::json::value default_presence();

    // Records the wanted presence; when `send` and it differs from the last one
    // sent, an op 3 payload for it (subject to the rate limit).
    std::optional<boost::json::value> update(boost::json::value presence, bool send, Instant now);
    // IDENTIFY carried the wanted presence: it counts as sent.
    void identified();
    // After RESUMED: the wanted presence (else the last sent) again, so a
    // change made while the connection was down goes out too.
    std::optional<boost::json::value> resend(Instant now);
    // {"op": 3, "d": presence}, or none when the window is full (then it is held back).
    std::optional<boost::json::value> next_payload(boost::json::value presence, Instant now);
};

struct SessionState {
    explicit SessionState(std::string login_token, boost::json::value initial_presence = nullptr);

    std::optional<std::uint64_t> seq;
    std::string login_token;
    PresenceSender presence_sender;
    std::deque<boost::json::value> backlog;  // waiting for a ready session, oldest first
    std::deque<SentPayload> sent_history;    // oldest first
    std::optional<std::string> session_id;
    std::optional<std::string> resume_gateway_url;
    std::uint64_t backoff_secs = 1;
    bool classic_ready = false;

    // Appends a payload to the backlog, dropping the oldest beyond 64.
    void queue(boost::json::value payload);
    // The payload's text, or none when it is over 4096 bytes (logged, dropped).
    std::optional<std::string> outgoing(const boost::json::value& payload);
    // Logs the presence, then `outgoing`.
    std::optional<std::string> presence_out(const boost::json::value& payload);
};

}  // namespace discord::gateway
