#pragma once
// The signalling vocabulary of a stream session: its messages (objects
// written with their keys in ascending byte order), the checks of what the
// server sends, the bound on the message rate, heartbeats and the texts of a
// session stuck in its connection phase.

#include <boost/asio/ip/address.hpp>
#include <boost/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "voice/video/screen_settings.hpp"

namespace voice::stream {

using Clock = std::chrono::steady_clock;

inline constexpr char kUnsupportedServerId[] = "Unsupported Discord stream media-session identifier";
inline constexpr char kSignalRateExceeded[] = "Stream signaling exceeded the bounded processing rate";
inline constexpr char kInvalidHeartbeat[] = "Invalid stream heartbeat";
inline constexpr char kHeartbeatNotAcknowledged[] = "Discord stream heartbeat was not acknowledged";
inline constexpr char kInvalidSsrc[] = "Invalid stream SSRC";
inline constexpr char kNoStreamSsrc[] = "Discord did not assign a stream SSRC";
inline constexpr char kInvalidStreamVideoSsrc[] = "Invalid stream video SSRC";
inline constexpr char kInvalidRtxSsrc[] = "Invalid stream retransmission SSRC";
inline constexpr char kInvalidSsrcAssignment[] = "Invalid stream video SSRC assignment";
inline constexpr char kMissingAddress[] = "Missing stream server address";
inline constexpr char kInvalidAddress[] = "Invalid stream server address";
inline constexpr char kNonpublicAddress[] = "Stream server advertised a nonpublic address";
inline constexpr char kInvalidPort[] = "Invalid stream server port";
inline constexpr char kEncryptionUnavailable[] = "Required stream transport encryption is unavailable";
inline constexpr char kUnavailableCodec[] = "Discord selected an unavailable stream codec";
inline constexpr char kNotEncrypted[] = "Discord did not negotiate encrypted stream media";
inline constexpr char kInvalidKey[] = "Invalid stream transport key";
inline constexpr size_t kMaxSignalsPerSecond = 256;

// Wipes a secret's whole buffer before it is freed.
void wipe(std::string& secret);

struct StreamIds {
    uint64_t server_id = 0;
    uint64_t user_id = 0;
    std::string session_id;
    std::string token;
    StreamIds() = default;
    StreamIds(uint64_t server, uint64_t user, std::string session, std::string secret)
        : server_id(server), user_id(user), session_id(std::move(session)), token(std::move(secret)) {}
    StreamIds(const StreamIds&) = default;
    StreamIds& operator=(const StreamIds&) = default;
    ~StreamIds();
};

// The DAVE channel of a stream: its server id less one; ids below 2 are refused.
std::expected<uint64_t, std::string> dave_channel(uint64_t server_id);

// The value with every object's keys in ascending byte order.
boost::json::value ordered(boost::json::value value);

// op 0: identifies the session; the own stream asks for one video stream.
boost::json::value identify(const StreamIds& ids, bool own);
// op 1: the discovered address and the codec offer.
boost::json::value select_protocol(const boost::asio::ip::address& address, uint16_t port, bool own, bool decode);
// op 3.
boost::json::value heartbeat(uint64_t nonce, int64_t seq_ack);

struct OwnSsrcs {
    uint32_t audio = 0;
    uint32_t video = 0;
    uint32_t rtx = 0;
};
// op 12 of the own stream: its one video stream at the share's size, rate and bitrate.
boost::json::value own_video(const OwnSsrcs& ssrcs, const screen::Settings& settings);
// op 12 of a watched stream: its audio SSRC alone.
boost::json::value watch_video(uint32_t audio_ssrc);
// op 15: the watcher wants every stream at full quality.
boost::json::value media_sink_wants();

// At most 256 messages a second: `admit` is false for the 257th. A message
// counts with the pings answered while it was read.
class SignalRate {
public:
    bool admit(Clock::time_point now, uint32_t frames = 1);

private:
    std::optional<Clock::time_point> window_start_;
    uint32_t count_ = 0;
};

// The heartbeat interval of a Hello: 100 ..= 120,000 ms, at most 5,000 used.
std::expected<std::chrono::milliseconds, std::string> hello_interval(const boost::json::value& d);

class Heartbeats {
public:
    void start(std::chrono::milliseconds interval, Clock::time_point now);
    // The heartbeat due now, none when not yet due, or the end of the session.
    std::expected<std::optional<uint64_t>, std::string> due(Clock::time_point now);
    // The heartbeat went out.
    void sent(uint64_t nonce, Clock::time_point now);
    // An acknowledgement of `t`; the round trip in ms when it answers the latest heartbeat.
    std::optional<uint32_t> acknowledged(const boost::json::value& d, Clock::time_point now);

private:
    std::optional<std::chrono::milliseconds> interval_;
    Clock::time_point next_{};
    uint64_t nonce_ = 0;
    std::optional<uint64_t> outstanding_;
    Clock::time_point sent_at_{};
    uint8_t missed_ = 0;
};

struct ReadyInfo {
    uint32_t ssrc = 0;
    OwnSsrcs own;
    boost::asio::ip::address address;
    uint16_t port = 0;
};
// Checks a Ready: SSRCs (the own stream's video and retransmission ones),
// the media address (public unless the server is ours), port and modes.
std::expected<ReadyInfo, std::string> read_ready(const boost::json::value& d, bool own, bool ours);

struct SessionKey {
    std::array<uint8_t, 32> key{};
    bool passthrough = false;
    SessionKey() = default;
    SessionKey(const SessionKey&) = default;
    SessionKey& operator=(const SessionKey&) = default;
    ~SessionKey();
};
// Checks a Session Description: H.264, the encrypted mode and a 32-byte key;
// no end-to-end encryption only on our own server offering version 0.
std::expected<SessionKey, std::string> read_session_description(const boost::json::value& d, bool ours);

// Where a session that is not connected yet is stuck.
struct Phase {
    bool hello = false;
    bool socket = false;
    bool key = false;
    bool transition_pending = false;  // DAVE version 1, not passthrough
};
std::string_view stuck_text(const Phase& phase);

}  // namespace voice::stream
