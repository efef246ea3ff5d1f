/*
 * Builds the JSON messages a stream session sends and turns the server's replies into checked
 * values, or into the error text that refuses them. Outgoing messages pass through `ordered`,
 * while fields of incoming ones are looked up with `member`. Nothing here does I/O or reads a
 * clock: the caller passes the time in, and SignalRate and Heartbeats hold the only state kept
 * between calls. Heartbeats expects start, then due and sent in turn, with acknowledgements in
 * between.
 */
#include "voice/stream/stream_signalling.hpp"

#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "voice/stream/stream_media.hpp"
#include "voice/transport/signaling_messages.hpp"
#include "voice/transport/udp.hpp"

namespace voice::stream {

namespace json = boost::json;

namespace {

// A Hello outside these bounds is refused; one inside is capped, so 41,250 is accepted but beats
// every 5,000 ms.
constexpr uint64_t kMinHeartbeatMs = 100;
constexpr uint64_t kMaxHeartbeatMs = 120'000;
constexpr uint64_t kUsedHeartbeatMs = 5'000;
constexpr auto kRateWindow = std::chrono::seconds(1);

json::value message(uint64_t op, json::object d) { return ordered(json::object{{"op", op}, {"d", std::move(d)}}); }

// Null both when `d` is no object and when the key is absent. The pointer aims into `d`, so it
// lasts no longer than `d`.
const json::value* member(const json::value& d, std::string_view key) {
    const auto* object = d.if_object();
    return object ? object->if_contains(key) : nullptr;
}

std::optional<uint32_t> u32_member(const json::value& d, std::string_view key) {
    const auto* value = member(d, key);
    return value ? transport::as_u32(*value) : std::nullopt;
}

// Reads the first entry of `streams` alone. A missing `rtx_ssrc` is accepted and stays 0, while
// one that is present but unreadable is an error.
std::expected<OwnSsrcs, std::string> own_ssrcs(const json::value& d, uint32_t audio) {
    const auto* streams = member(d, "streams");
    const auto* array = streams ? streams->if_array() : nullptr;
    if (!array || array->empty()) return std::unexpected(kNoStreamSsrc);
    const auto& first = (*array)[0];
    const auto video = u32_member(first, "ssrc");
    if (!video) return std::unexpected(kInvalidStreamVideoSsrc);
    uint32_t rtx = 0;
    if (const auto* value = member(first, "rtx_ssrc")) {
        const auto read = transport::as_u32(*value);
        if (!read) return std::unexpected(kInvalidRtxSsrc);
        rtx = *read;
    }
    // Audio 10, video 11, rtx 11 is refused; rtx 0 means none and is not compared.
    if (*video == 0 || *video == audio || (rtx != 0 && (rtx == audio || rtx == *video))) {
        return std::unexpected(kInvalidSsrcAssignment);
    }
    return OwnSsrcs{audio, *video, rtx};
}

}  // namespace

void wipe(std::string& secret) {
    // Growing to the full capacity does not reallocate, and it brings bytes left by an earlier,
    // longer value into the range cleared next. A plain memset before the buffer is freed could be
    // optimised away.
    secret.resize(secret.capacity());
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

// With the copy operations declared there is no move, so std::move of a StreamIds copies the
// strings; source and copy each wipe their own here.
StreamIds::~StreamIds() {
    wipe(session_id);
    wipe(token);
}

SessionKey::~SessionKey() { explicit_bzero(key.data(), key.size()); }

std::expected<uint64_t, std::string> dave_channel(uint64_t server_id) {
    if (server_id < 2) return std::unexpected(kUnsupportedServerId);
    return server_id - 1;
}

json::value ordered(json::value value) {
    if (auto* array = value.if_array()) {
        for (auto& item : *array) item = ordered(std::move(item));
    } else if (auto* object = value.if_object()) {
        // boost::json objects keep insertion order, so the members are taken out, sorted by key
        // and inserted again: op, d becomes d, op. Nested values are ordered on the way.
        std::vector<std::pair<std::string, json::value>> members;
        for (auto& entry : *object) members.emplace_back(std::string(entry.key()), ordered(std::move(entry.value())));
        std::ranges::sort(members, {}, &std::pair<std::string, json::value>::first);
        json::object sorted;
        for (auto& [key, item] : members) sorted.emplace(key, std::move(item));
        return sorted;
    }
    return value;
}

json::value identify(const StreamIds& ids, bool own) {
    json::array streams;
    if (own) streams.push_back(json::object{{"type", "video"}, {"rid", "100"}, {"quality", 100}});
    return message(0, {{"server_id", std::to_string(ids.server_id)},
                       {"user_id", std::to_string(ids.user_id)},
                       {"session_id", ids.session_id},
                       {"token", ids.token},
                       {"video", true},
                       {"streams", std::move(streams)},
                       {"max_dave_protocol_version", 1}});
}

json::value select_protocol(const boost::asio::ip::address& address, uint16_t port, bool own, bool decode) {
    return message(1, {{"protocol", "udp"},
                       {"data", json::object{{"address", address.to_string()},
                                             {"port", port},
                                             {"mode", std::string(transport::kTransportMode)}}},
                       {"codecs", stream_codecs(own, decode)}});
}

json::value heartbeat(uint64_t nonce, int64_t seq_ack) { return message(3, {{"t", nonce}, {"seq_ack", seq_ack}}); }

json::value own_video(const OwnSsrcs& ssrcs, const screen::Settings& settings) {
    json::object stream{{"type", "video"},
                        {"rid", "100"},
                        {"ssrc", ssrcs.video},
                        {"active", true},
                        {"quality", 100},
                        {"rtx_ssrc", ssrcs.rtx},
                        {"max_bitrate", settings.bit_rate()},
                        {"max_framerate", settings.fps},
                        {"max_resolution", {{"type", "fixed"}, {"width", settings.width}, {"height", settings.height}}}};
    return message(12, {{"audio_ssrc", ssrcs.audio},
                        {"video_ssrc", ssrcs.video},
                        {"rtx_ssrc", ssrcs.rtx},
                        {"streams", json::array{std::move(stream)}}});
}

json::value watch_video(uint32_t audio_ssrc) {
    return message(12, {{"audio_ssrc", audio_ssrc}, {"video_ssrc", 0}, {"rtx_ssrc", 0}, {"streams", json::array{}}});
}

json::value media_sink_wants() { return message(15, {{"any", 100}}); }

// Counts in windows that open with a message and last one second. 200 frames and then 57 in one
// window make 257 and are refused; refused frames stay counted, so the answer remains false until
// a new window opens. A time before the window's start also opens one.
bool SignalRate::admit(Clock::time_point now, uint32_t frames) {
    if (window_start_ && now >= *window_start_ && now - *window_start_ <= kRateWindow) {
        // Added in 64 bits and capped, so a large `frames` cannot wrap the count back below the
        // limit.
        count_ = uint32_t(std::min<uint64_t>(uint64_t(count_) + frames, UINT32_MAX));
    } else {
        window_start_ = now;
        count_ = frames;
    }
    return count_ <= kMaxSignalsPerSecond;
}

std::expected<std::chrono::milliseconds, std::string> hello_interval(const json::value& d) {
    const auto* value = member(d, "heartbeat_interval");
    if (!value || !value->is_number()) return std::unexpected(kInvalidHeartbeat);
    boost::system::error_code error;
    const double ms = value->to_number<double>(error);
    if (error || !std::isfinite(ms) || ms < kMinHeartbeatMs || ms > kMaxHeartbeatMs) {
        return std::unexpected(kInvalidHeartbeat);
    }
    return std::chrono::milliseconds(uint64_t(std::min<double>(ms, kUsedHeartbeatMs)));
}

void Heartbeats::start(std::chrono::milliseconds interval, Clock::time_point now) {
    interval_ = interval;
    // The first heartbeat is due at once, not one interval later.
    next_ = now;
}

// Call `sent` with the returned nonce before asking again, since `next_` moves only there. With a
// 5,000 ms interval and no answers, nonce 1 goes at 0 s, nonce 2 at 5 s with one miss, and the
// call at 10 s returns the error.
std::expected<std::optional<uint64_t>, std::string> Heartbeats::due(Clock::time_point now) {
    if (!interval_ || now < next_) return std::nullopt;
    // One missed acknowledgement is tolerated; the second ends the session.
    if (outstanding_ && ++missed_ > 1) return std::unexpected(kHeartbeatNotAcknowledged);
    return ++nonce_;
}

// Needs `start` first, since the interval is dereferenced. The next beat counts from the actual
// sending, so a late one causes no burst to catch up.
void Heartbeats::sent(uint64_t nonce, Clock::time_point now) {
    outstanding_ = nonce;
    sent_at_ = now;
    next_ = now + *interval_;
}

// None covers both an ignored message and a valid answer to an older heartbeat. With nonce 2
// outstanding and one miss, t = 1 is accepted without a round trip, t = 2 gives one, and t = 0 or
// 3 is ignored.
std::optional<uint32_t> Heartbeats::acknowledged(const json::value& d, Clock::time_point now) {
    const auto* value = member(d, "t");
    if (!outstanding_ || !value) return std::nullopt;
    std::optional<uint64_t> t;
    // The parser yields int64 for integers that fit it and uint64 above that, so both kinds are
    // read.
    if (value->is_uint64()) t = value->get_uint64();
    else if (value->is_int64() && value->get_int64() >= 0) t = uint64_t(value->get_int64());
    // It must answer one of the heartbeats not acknowledged yet.
    if (!t || *t > *outstanding_ || *outstanding_ - *t > missed_) return std::nullopt;
    std::optional<uint32_t> round_trip;
    if (*t == *outstanding_) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - sent_at_).count();
        round_trip = uint32_t(std::clamp<int64_t>(ms, 0, UINT32_MAX));
    }
    // An answer to the older heartbeat settles the latest one too, so a later answer to that one
    // is ignored and gives no round trip.
    outstanding_.reset();
    missed_ = 0;
    return round_trip;
}

std::expected<ReadyInfo, std::string> read_ready(const json::value& d, bool own, bool ours) {
    ReadyInfo ready;
    const auto ssrc = u32_member(d, "ssrc");
    if (!ssrc || *ssrc == 0) return std::unexpected(kInvalidSsrc);
    ready.ssrc = *ssrc;
    if (own) {
        auto ssrcs = own_ssrcs(d, *ssrc);
        if (!ssrcs) return std::unexpected(ssrcs.error());
        ready.own = *ssrcs;
    }
    const auto* ip = member(d, "ip");
    if (!ip || !ip->is_string()) return std::unexpected(kMissingAddress);
    boost::system::error_code error;
    ready.address = boost::asio::ip::make_address(std::string_view(ip->get_string()), error);
    if (error) return std::unexpected(kInvalidAddress);
    if (!ours && !transport::public_ip(ready.address)) return std::unexpected(kNonpublicAddress);
    const auto port = u32_member(d, "port");
    // The range is checked before the cast below, which would turn 65,536 into 0.
    if (!port || *port == 0 || *port > 65'535) return std::unexpected(kInvalidPort);
    ready.port = uint16_t(*port);
    const auto* modes = member(d, "modes");
    if (!modes || !transport::offers_transport_mode(*modes)) return std::unexpected(kEncryptionUnavailable);
    return ready;
}

std::expected<SessionKey, std::string> read_session_description(const json::value& d, bool ours) {
    if (!h264_selected(d)) return std::unexpected(kUnavailableCodec);
    SessionKey session;
    const auto* version = member(d, "dave_protocol_version");
    // An absent or unreadable version leaves this false, as an empty optional does not equal 0.
    session.passthrough = ours && version && transport::as_u32(*version) == 0u;
    const auto* mode = member(d, "mode");
    if (!mode || !mode->is_string() || mode->get_string() != transport::kTransportMode) {
        return std::unexpected(kNotEncrypted);
    }
    const auto* key = member(d, "secret_key");
    const auto* bytes = key ? key->if_array() : nullptr;
    if (!bytes || bytes->size() != session.key.size()) return std::unexpected(kInvalidKey);
    for (size_t i = 0; i < session.key.size(); ++i) {
        const auto byte = transport::as_u32((*bytes)[i]);
        // The cast below would cut 256 to 0, so larger numbers are refused.
        if (!byte || *byte > 255) return std::unexpected(kInvalidKey);
        session.key[i] = uint8_t(*byte);
    }
    return session;
}

// Tests the steps in the order a connection passes them, so the first one not reached picks the
// text: hello and socket set without key gives the protocol selection text. `transition_pending`
// matters only once all three are set.
std::string_view stuck_text(const Phase& phase) {
    if (!phase.hello) return "Discord voice Hello timed out; rejoin the call";
    if (!phase.socket) return "Discord voice Ready timed out; rejoin the call";
    if (!phase.key) return "Discord voice protocol selection timed out; no transport key was received";
    if (phase.transition_pending) return "Discord DAVE transition execution timed out; no audio was enabled";
    return "Discord DAVE group negotiation timed out; no accepted commit or welcome was received";
}

}  // namespace voice::stream
