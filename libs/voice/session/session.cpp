/*
 * Runs one voice call from the signalling connection to its end reason: it identifies itself,
 * discovers its UDP address, receives the transport key, negotiates DAVE and exchanges audio and
 * camera packets. One coroutine drives it: run loops over wait_for_source, which serves one
 * signalling message, media tick, datagram, camera frame or paced video send at a time, so the
 * state is kept without locks. The handshake follows the order Ready, discovery, session
 * description, tracked by udp_, discovery_pending_ and key_. An Outcome holding text ends the
 * call, while lost_ makes run try a resume.
 */
#include "voice/session/session.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <random>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json.hpp>
#include <opus/opus.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "voice/audio/capture_pacer.hpp"
#include "voice/audio/settings.hpp"
#include "voice/dave/signalling.hpp"
#include "voice/health/counters.hpp"
#include "voice/health/reporter.hpp"
#include "voice/mixer/mixer.hpp"
#include "voice/session/camera_sources.hpp"
#include "voice/session/voice_frame.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/loop_wake.hpp"
#include "voice/transport/opus_encoder.hpp"
#include "voice/transport/signaling_messages.hpp"
#include "voice/transport/transport_feedback.hpp"
#include "voice/transport/udp.hpp"
#include "voice/video/camera_receive.hpp"
#include "voice/video/video_send.hpp"

namespace voice::transport {

namespace asio = boost::asio;
namespace json = boost::json;
using namespace asio::experimental::awaitable_operators;
using boost::system::error_code;
using Instant = SessionClock::Clock::time_point;
using std::chrono::milliseconds;
using Outcome = std::optional<std::string>;  // an end reason ends the call

namespace {

// Tied to the 960 samples per channel that send_audio encodes and the 960 that tick adds to the
// RTP timestamp, which are 20 ms at 48 kHz. These values have to change together.
constexpr auto kTick = milliseconds(20);
// Fifteen tick lengths: from this gap on, lateness marks a tick as late, and the capture and
// playback backlogs are dropped.
constexpr auto kStall = milliseconds(300);
constexpr auto kNegotiation = std::chrono::seconds(90);
constexpr auto kShortNegotiation = std::chrono::seconds(30);
constexpr auto kDiscoveryDeadline = std::chrono::seconds(8);
constexpr auto kDiscoveryResend = std::chrono::seconds(1);
constexpr auto kKeepalive = std::chrono::seconds(5);
constexpr auto kKeyExpiry = std::chrono::seconds(1);
// Upper bound on the interval taken from the server: a Hello with 41250 ms still leads to a
// heartbeat every 5000 ms.
constexpr uint64_t kMaxHeartbeatMs = 5000;
constexpr uint16_t kMaxFramesPerSecond = 256;
constexpr size_t kMaxParticipants = 128;
constexpr size_t kDrainPerTick = 256;
// One byte more than 4096, so a receive that fills the buffer gives away a datagram that may have
// been cut short. Both receive paths drop it.
constexpr size_t kReceiveBuffer = 4097;
constexpr size_t kInboxLimit = 16;
// Five frames of 20 ms, so 100 ms of silence follow the last voice frame before the speaking state
// is withdrawn.
constexpr uint8_t kSilenceFrames = 5;
// Ten ticks of 20 ms: the own speaking mark goes out about 200 ms after the last frame that was
// judged as voice.
constexpr uint8_t kHangoverFrames = 10;
constexpr std::array<uint8_t, 3> kOpusSilence{0xF8, 0xFF, 0xFE};
constexpr auto kMediaSinkEvery = std::chrono::seconds(5);
constexpr auto kTransportFeedbackEvery = milliseconds(100);
constexpr video::SendTexts kCameraSendTexts{"Camera UDP send failed", "Camera retransmission failed"};
constexpr int kFeedbackPacketsPerTick = 2;

json::value media_sink_request() { return json::object{{"op", 15}, {"d", {{"any", 100}}}}; }

// Tells RTCP from RTP on the shared socket by the second byte, which holds the packet type in
// RTCP. Audio with payload type 120 has 0x78 there, or 0xF8 with the marker bit, that is 120 or
// 248, and so stays outside the range of 192 to 223.
bool is_rtcp(std::span<const uint8_t> datagram) {
    return datagram.size() >= 2 && datagram[1] >= 192 && datagram[1] <= 223;
}

Outcome ending(std::string_view text) { return std::string(text); }

using FrameWake = LoopWake;

// Messages of one signalling socket, read ahead by a reader task so that the
// loop never cancels a WebSocket read.
struct Inbox {
    struct Item {
        // Names the socket the message came from, so that leftovers of a replaced socket can be
        // told from messages of the present one.
        uint64_t generation;
        Incoming incoming;
    };
    std::deque<Item> items;
    // The loop's one wait timer. Cancelling it makes wait_for_source scan its sources again;
    // frame_wake_ uses the same timer for camera frames.
    std::shared_ptr<asio::steady_timer> wake;
    // Cancelled whenever the loop takes an item, which lets a reader held up by a full queue go
    // on.
    std::shared_ptr<asio::steady_timer> space;
};

// Runs detached and shares ownership of the socket and the inbox, so it may outlive the Session.
// It ends after queuing the first item that is neither text nor binary, because nothing useful
// follows a close or an error.
asio::awaitable<void> read_signals(std::shared_ptr<SignalingSocket> socket, std::shared_ptr<Inbox> inbox,
                                   uint64_t generation) {
    for (;;) {
        // With 16 items waiting, the reader stops reading and the socket holds the server back.
        // The size is tested again after each wake, as the timer may also have run out without a
        // free slot.
        while (inbox->items.size() >= kInboxLimit) {
            error_code ignored;
            inbox->space->expires_after(std::chrono::hours(1));
            co_await inbox->space->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        Incoming item = co_await socket->receive();
        const bool last = item.kind != Incoming::Kind::text && item.kind != Incoming::Kind::binary;
        inbox->items.push_back({generation, std::move(item)});
        inbox->wake->cancel();
        if (last) co_return;
    }
}

// A close without a code, with a code below 4000 or with 4015 leads to a resume, so 1006 is
// resumed and 4014 ends the call. As a missing code counts as resumable, on_signal can dereference
// close_code in its later close branch.
bool resumable_close(const Incoming& item) {
    return !item.close_code || *item.close_code < 4000 || *item.close_code == 4015;
}

std::optional<uint32_t> u32_member(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value ? as_u32(*value) : std::nullopt;
}

// Both integer kinds have to be tested: the Boost.JSON parser stores 1 as int64 and takes uint64
// only for values above INT64_MAX. A double such as 1.0 does not match.
bool is_uint(const json::value* value, uint64_t expected) {
    if (!value) return false;
    if (value->is_uint64()) return value->get_uint64() == expected;
    return value->is_int64() && value->get_int64() >= 0 && static_cast<uint64_t>(value->get_int64()) == expected;
}

class Session final : public video_receive::CameraSession, public video::RtpSender {
public:
    explicit Session(SessionInputs inputs) : in_(std::move(inputs)) {
        if (!in_.clock) in_.clock = std::make_shared<SessionClock>();
        // The default factory captures copies of the channel, the clock and the identity instead
        // of this, so it does not depend on the Session's address or lifetime.
        if (!in_.make_dave)
            in_.make_dave = [channel = in_.join.channel_id, clock = in_.clock,
                             identity = in_.shared ? in_.shared->identity : nullptr](uint64_t own) {
                return crypto::mls_dave(own, channel, [clock] { return clock->now(); }, identity);
            };
    }

    ~Session() {
        // The wake object is ended and the camera's waker removed first, so that a new frame no
        // longer reaches for the loop's timer. frame_wake_, socket_ and udp_ may still be null if
        // the call ended early.
        if (frame_wake_) frame_wake_->end();
        if (camera_) camera_->frames.set_waker({});
        // The detached reader still shares the socket, so dropping the pointer alone would not
        // close it.
        if (socket_) socket_->shut();
        if (udp_) {
            error_code ignored;
            udp_->close(ignored);
        }
        // Overwrites the credentials in place before their strings are freed; OPENSSL_cleanse is
        // used because a plain memset could be optimized away.
        OPENSSL_cleanse(in_.join.session_id.data(), in_.join.session_id.size());
        OPENSSL_cleanse(in_.join.token.data(), in_.join.token.size());
        if (in_.shared) in_.shared->media_encrypted = false;
    }

    asio::awaitable<Outcome> run();

    // The camera pieces' way out.
    bool send_rtcp(std::span<const uint8_t> packet, const char* what) override;
    std::optional<std::vector<uint8_t>> open_frame(video_receive::Receivers& receivers,
                                                   const video_receive::Frame& frame) override;
    std::shared_ptr<video_receive::Output> add_feed(uint64_t user) override;
    void remove_feed(uint64_t user) override;
    bool send_rtp(const video::Packet& packet, std::string_view what) override;

private:
    // Protocol deadlines and media times use this replaceable clock. The loop's timer runs on
    // steady_clock instead, as next_tick_real_ and pacer_wake_real show, and the two must not be
    // mixed in one comparison.
    Instant now() const { return in_.clock->now(); }
    void notify(Notice::Kind kind, uint64_t user = 0, bool on = false, uint32_t ms = 0) {
        if (in_.notify) in_.notify(Notice{kind, user, on, ms});
    }
    JoinIds ids() const {
        return {in_.join.session_id, in_.join.token, in_.join.user_id, in_.join.server_id};
    }

    asio::awaitable<Outcome> start_up();
    asio::awaitable<Outcome> connect(std::string_view failed, std::string_view timed_out);
    asio::awaitable<Outcome> send(const json::value& message);
    asio::awaitable<Outcome> resume();
    asio::awaitable<Outcome> wait_for_source();

    asio::awaitable<Outcome> on_signal(Inbox::Item item);
    asio::awaitable<Outcome> on_text(std::string_view text);
    asio::awaitable<Outcome> on_ready(const json::object& d);
    asio::awaitable<Outcome> on_session_description(const json::object& d);
    Outcome on_hello(const json::object& d);
    void on_heartbeat_ack(const json::object& d);
    Outcome on_clients_connect(const json::object& d);
    Outcome on_client_disconnect(const json::object& d);
    Outcome on_speaking(const json::object& d);
    asio::awaitable<Outcome> on_dave_text(uint64_t op, const json::value& d);
    asio::awaitable<Outcome> on_dave_binary(std::string_view data);
    asio::awaitable<Outcome> carry_out(dave::signalling::Handled handled);

    asio::awaitable<Outcome> on_datagram(std::span<const uint8_t> datagram);
    asio::awaitable<Outcome> finish_discovery(const SocketAddress& address);
    void receive_audio(std::span<const uint8_t> datagram);

    asio::awaitable<Outcome> tick();
    Outcome deadlines(Instant at);
    asio::awaitable<Outcome> discovery_step(Instant at);
    asio::awaitable<Outcome> heartbeat_step(Instant at);
    void notices();
    void lateness(Instant at);
    void voice_activity(const std::optional<audio::Frame>& frame, const Controls& controls);
    asio::awaitable<Outcome> send_audio(const audio::Frame& frame);
    asio::awaitable<Outcome> send_silence();
    Outcome send_packet(std::span<const uint8_t> payload);
    void playback(const Controls& controls);
    void speaking_list();
    bool send_datagram(std::span<const uint8_t> datagram);
    // Sends with the failure clock; a run of failures that ends the call is kept in camera_end_.
    void send_counted(std::span<const uint8_t> datagram, std::string_view what);
    std::string_view timeout_reason() const;

    // Cameras.
    void start_cameras();
    bool dave_settled() const;
    bool video_allowed() const;
    bool frames_may_flow() const;
    void on_rtcp(std::span<const uint8_t> datagram);
    asio::awaitable<Outcome> on_video_message(uint64_t user, const json::value& d);
    void receive_video(const crypto::Opened& opened);
    asio::awaitable<Outcome> camera_tick(Instant at);
    asio::awaitable<Outcome> camera_send_tick(Instant at);
    void check_video_queue();
    // Whether a frame (or the channel's end) was there.
    std::expected<bool, std::string> take_camera_frame();
    void wake_pacer();
    void invalidate_camera();
    void pass_keyframe_request();
    std::optional<std::chrono::steady_clock::time_point> pacer_wake_real() const;

    SessionInputs in_;
    asio::any_io_executor executor_;
    TlsConfig tls_;
    bool local_server_ = false;

    std::shared_ptr<SignalingSocket> socket_;
    std::shared_ptr<Inbox> inbox_;
    uint64_t generation_ = 0;
    // Last sequence number received from the server, -1 before the first. It goes out with each
    // heartbeat and with the resume request.
    int64_t seq_ack_ = -1;
    std::optional<milliseconds> heartbeat_interval_;
    Instant next_heartbeat_{};
    // Nonce of the newest heartbeat that still waits for its acknowledgement; empty when none is
    // open.
    std::optional<uint64_t> outstanding_;
    uint64_t nonce_ = 0;
    Instant heartbeat_sent_{};
    // Heartbeats sent on top of an unacknowledged one. It is also the distance by which an
    // acknowledged nonce may lie behind the newest.
    uint8_t missed_ = 0;
    Instant rate_window_{};
    uint16_t rate_frames_ = 0;

    std::unique_ptr<asio::ip::udp::socket> udp_;
    // Set when the wait on the socket ended first. It forces one receive even if available reports
    // zero bytes, as it does for an empty datagram or a pending error.
    bool udp_poll_ = false;
    uint32_t audio_ssrc_ = 0;
    uint32_t video_ssrc_ = 0;
    uint32_t rtx_ssrc_ = 0;
    bool discovery_pending_ = false;
    Instant discovery_deadline_{};
    Instant next_discovery_{};
    Instant next_keepalive_{};
    Instant next_key_expiry_{};
    uint32_t keepalive_counter_ = 0;
    UdpFailures udp_failures_;
    std::unique_ptr<crypto::Encryption> key_;
    std::optional<Instant> key_arrival_;
    std::unique_ptr<crypto::Dave> dave_;

    // Limit for the negotiation step in progress; empty while media is up or the user waits alone.
    // Once it is reached, the call ends with timeout_reason.
    std::optional<Instant> negotiation_deadline_;
    // Why the signalling connection broke. It is set instead of returning an Outcome, which would
    // end the call before run could try a resume.
    std::optional<std::string> lost_;
    bool resuming_ = false;
    uint8_t resume_attempts_ = 0;
    bool media_up_sent_ = false;
    bool waiting_sent_ = false;
    capture::CapturePacer capture_pacer_;
    bool audio_enabled_ = false;
    bool preview_only_ = false;
    bool audio_was_enabled_ = false;
    // Makes the next tick count as a fresh start of audio, so that a gap caused by negotiation or
    // a resume is not booked as a stall. lateness clears it on each tick.
    bool resync_ = false;
    // Users reported as joined and not yet as left. The own user is not entered.
    std::vector<uint64_t> announced_;

    // Media.
    std::chrono::steady_clock::time_point next_tick_real_{};
    Instant tick_at_{};
    Instant previous_tick_{};
    bool late_ = false;
    Encoder encoder_;
    uint32_t encoder_bitrate_ = 64000;
    uint16_t rtp_sequence_ = 0;
    uint32_t rtp_timestamp_ = 0;
    // 960 samples for each of two channels, interleaved.
    std::array<float, 1920> send_buffer_{};
    std::array<float, 2> soft_clip_{};
    std::array<uint8_t, mixer::kMaxOpusPacket> packet_{};
    bool speaking_sent_ = false;
    // Silence frames still to be sent in the present pause; 0 both before a pause begins and after
    // it was played out.
    uint8_t silence_left_ = 0;
    uint8_t hangover_ = 0;
    std::array<uint8_t, kReceiveBuffer> receive_{};
    Controls controls_;
    mixer::Mixer mixer_;
    std::vector<uint64_t> previous_speaking_;
    std::vector<uint64_t> current_speaking_;
    std::optional<health::Reporter> health_;
    std::mt19937 random_{std::random_device{}()};

    // Cameras (made once Ready gave the SSRCs).
    std::unique_ptr<video_receive::CameraReceive> camera_receive_;
    std::unique_ptr<video::VideoSend> camera_send_;
    std::shared_ptr<screen::Worker> camera_;
    bool camera_changed_ = false;
    bool camera_announced_ = false;
    uint16_t video_sequence_ = 0;
    uint16_t rtx_sequence_ = 0;
    Instant next_media_sink_{};
    Instant next_transport_feedback_{};
    std::optional<transport_feedback::TransportFeedback> transport_feedback_;
    // End reason found in a callback that cannot return an Outcome. The first one is kept, and the
    // loop hands it out with std::exchange, which also clears it.
    std::optional<std::string> camera_end_;
    std::shared_ptr<FrameWake> frame_wake_;
};

asio::awaitable<Outcome> Session::send(const json::value& message) {
    auto sent = co_await send_json(*socket_, message);
    if (!sent) co_return ending(sent.error());
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::connect(std::string_view failed, std::string_view timed_out) {
    auto connected = co_await connect_with_retry(in_.join.endpoint, tls_, in_.retry, failed, timed_out);
    if (!connected) co_return ending(connected.error());
    // The old socket is shut only once the new one stands, and generation_ is raised before the
    // new reader starts. Items the old reader still queues therefore carry a lower number and are
    // dropped by wait_for_source.
    if (socket_) socket_->shut();
    socket_ = std::shared_ptr<SignalingSocket>(std::move(*connected));
    ++generation_;
    asio::co_spawn(executor_, read_signals(socket_, inbox_, generation_), asio::detached);
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::start_up() {
    executor_ = co_await asio::this_coro::executor;
    inbox_ = std::make_shared<Inbox>();
    inbox_->wake = std::make_shared<asio::steady_timer>(executor_);
    inbox_->space = std::make_shared<asio::steady_timer>(executor_);
    frame_wake_ = std::make_shared<FrameWake>();
    frame_wake_->executor = executor_;
    // Camera frames and signalling share the inbox timer, so one cancel wakes the loop for either.
    frame_wake_->timer = inbox_->wake;
    tick_at_ = previous_tick_ = now();

    std::array<uint8_t, 4> video_start{};
    if (RAND_bytes(video_start.data(), static_cast<int>(video_start.size())) != 1)
        co_return ending("Voice random initialization failed");
    // Random start values, high byte first: 0x12 and 0x34 give 0x1234. They have to be set before
    // Ready arrives, because start_cameras passes them on to the video sender.
    video_sequence_ = static_cast<uint16_t>(video_start[0] << 8 | video_start[1]);
    rtx_sequence_ = static_cast<uint16_t>(video_start[2] << 8 | video_start[3]);

    local_server_ = self_hosted_here(in_.join.endpoint);
    auto tls = tls_connector(in_.extra_root_pem);
    if (!tls) co_return ending(tls.error());
    tls_ = *tls;

    notify(Notice::Kind::Connecting);
    Outcome failed = co_await connect("Voice connection failed", "Voice connection timed out");
    if (failed) co_return failed;
    failed = co_await send(identify(ids()));
    if (failed) co_return failed;

    // Created before the loop handles its first message, as the signalling handlers use dave_
    // without a null check.
    dave_ = in_.make_dave(in_.join.user_id);
    if (!dave_) co_return ending("DAVE end-to-end encryption is not available in this build");
    negotiation_deadline_ = now() + kNegotiation;

    auto encoder = opus_encoder();
    if (!encoder) co_return ending(encoder.error());
    encoder_ = std::move(*encoder);

    std::array<uint8_t, 6> rtp_start{};
    if (RAND_bytes(rtp_start.data(), static_cast<int>(rtp_start.size())) != 1)
        co_return ending("Voice random initialization failed");
    rtp_sequence_ = static_cast<uint16_t>(rtp_start[0] << 8 | rtp_start[1]);
    rtp_timestamp_ = static_cast<uint32_t>(rtp_start[2]) << 24 | static_cast<uint32_t>(rtp_start[3]) << 16 |
                     static_cast<uint32_t>(rtp_start[4]) << 8 | rtp_start[5];

    previous_speaking_.reserve(128);
    current_speaking_.reserve(128);
    health_.emplace(now());
    next_tick_real_ = std::chrono::steady_clock::now();
    // Set a second time because connecting may have taken seconds, which would otherwise count as
    // elapsed time in the first tick.
    tick_at_ = previous_tick_ = now();
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::run() {
    Outcome failed = co_await start_up();
    if (failed) co_return failed;
    for (;;) {
        if (lost_) {
            std::string reason = std::move(*lost_);
            lost_.reset();
            // A resume needs a session that already got its transport key, and at most two are
            // tried in a row. A heartbeat acknowledgement outside a resume sets the count back to
            // 0, so a later break has both attempts again.
            if (!key_ || resume_attempts_ >= 2) co_return reason;
            failed = co_await resume();
            if (failed) co_return failed;
        }
        failed = co_await wait_for_source();
        if (failed) co_return failed;
    }
}

// Reconnects and asks the server to continue the same session. key_, udp_ and dave_ survive, while
// the heartbeat state is cleared, because the new socket sends its own Hello and on_hello refuses
// one while an interval is set. resuming_ holds media back until opcode 9 arrives.
asio::awaitable<Outcome> Session::resume() {
    ++resume_attempts_;
    resuming_ = true;
    media_up_sent_ = waiting_sent_ = false;
    resync_ = true;
    notify(Notice::Kind::Securing);
    negotiation_deadline_ = now() + kShortNegotiation;
    heartbeat_interval_.reset();
    outstanding_.reset();
    missed_ = 0;
    Outcome failed = co_await connect("Voice resume failed; rejoin the call", "Voice resume timed out; rejoin the call");
    if (failed) co_return failed;
    co_return co_await send(transport::resume(ids(), seq_ack_));
}

// Serves the first ready source: signalling, the media tick or the UDP socket,
// starting the scan at a random one so that none starves the others.
asio::awaitable<Outcome> Session::wait_for_source() {
    for (;;) {
        // Items of a socket that was replaced are dropped unread.
        while (!inbox_->items.empty() && inbox_->items.front().generation != generation_) inbox_->items.pop_front();
        const bool signal_ready = !inbox_->items.empty();
        const bool tick_ready = std::chrono::steady_clock::now() >= next_tick_real_;
        error_code ec;
        // Readable also covers a pending socket error, which only a receive clears.
        const bool udp_ready = udp_ && (std::exchange(udp_poll_, false) || (udp_->available(ec) > 0 && !ec));
        // Runs ahead of the has_work tests below, so that pacer and camera readiness reflect the
        // queue as it is after this check.
        check_video_queue();
        const auto pacer_at = pacer_wake_real();
        const bool pacer_ready = pacer_at && std::chrono::steady_clock::now() >= *pacer_at;
        // A further frame is taken only while the sender has no work left; until then it stays in
        // the camera's own channel.
        const bool camera_ready = camera_ && camera_send_ && !camera_send_->has_work();
        // The scan wraps around from a start of 0 to 4. With first = 3 the order is pacer, camera,
        // signalling, tick, UDP. The first source that did something returns, so run can look at
        // lost_ before the next one is served.
        const int first = static_cast<int>(random_() % 5);
        for (int i = 0; i < 5; ++i) {
            switch ((first + i) % 5) {
                case 3:
                    if (pacer_ready) {
                        wake_pacer();
                        co_return std::exchange(camera_end_, std::nullopt);
                    }
                    break;
                case 4:
                    if (camera_ready) {
                        auto handled = take_camera_frame();
                        if (!handled) co_return ending(handled.error());
                        // An empty channel lets the scan go on to the next source; returning here
                        // would use up the turn without any work done.
                        if (*handled) co_return std::nullopt;
                    }
                    break;
                case 0:
                    if (signal_ready) {
                        auto item = std::move(inbox_->items.front());
                        inbox_->items.pop_front();
                        inbox_->space->cancel();
                        co_return co_await on_signal(std::move(item));
                    }
                    break;
                case 1:
                    if (tick_ready) {
                        // Advances by one tick length rather than from the present time, so a loop
                        // that fell 40 ms behind runs its ticks back to back until it has caught
                        // up. After a stall with audio on, lateness moves the time forward
                        // instead.
                        next_tick_real_ += kTick;
                        co_return co_await tick();
                    }
                    break;
                default:
                    if (udp_ready) {
                        const size_t n = udp_->receive(asio::buffer(receive_), 0, ec);
                        if (ec) {
                            if (!transport::receive_error_ends(ec)) co_return std::nullopt;
                            co_return ending("Voice UDP receive failed");
                        }
                        if (n >= kReceiveBuffer) co_return std::nullopt;
                        co_return co_await on_datagram(std::span(receive_.data(), n));
                    }
            }
        }
        // Nothing was ready, so sleep until the next tick or an earlier pacer time. The scan got
        // here without suspending, so the reader, which runs on the same executor, cannot have
        // queued a message unnoticed since signal_ready was read.
        inbox_->wake->expires_at(pacer_at ? std::min(next_tick_real_, *pacer_at) : next_tick_real_);
        error_code ignored;
        if (udp_) {
            auto woke = co_await (inbox_->wake->async_wait(asio::redirect_error(asio::use_awaitable, ignored)) ||
                                  udp_->async_wait(asio::ip::udp::socket::wait_read,
                                                   asio::redirect_error(asio::use_awaitable, ignored)));
            udp_poll_ = woke.index() == 1;
        } else {
            co_await inbox_->wake->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
    }
}

// ---- signalling ----

std::string_view close_reason(uint16_t code) {
    switch (code) {
        case 4001: return "Discord voice rejected an unknown opcode (4001)";
        case 4002: return "Discord voice failed to decode a payload (4002)";
        case 4003: return "Discord voice: not authenticated (4003)";
        case 4004: return "Discord voice authentication failed; the voice token is invalid (4004)";
        case 4005: return "Discord voice: already authenticated (4005)";
        case 4006: return "Discord voice session is no longer valid; rejoin the call (4006)";
        case 4009: return "Discord voice session timed out; rejoin the call (4009)";
        case 4011: return "Discord voice server not found; rejoin the call (4011)";
        case 4012: return "Discord voice: unknown protocol (4012)";
        case 4014: return "Discord disconnected this device from the call";
        case 4016: return "Discord voice: unknown encryption mode (4016)";
        case 4017: return "Discord voice requires DAVE end-to-end encryption (4017)";
        case 4020: return "Discord voice rejected a malformed request (4020)";
        case 4021: return "Discord voice disconnected this device: rate limited (4021)";
        case 4022: return "Discord voice call was terminated (4022)";
        default: return "Discord voice connection closed; rejoin the call";
    }
}

// A broken connection only sets lost_, which run answers with a resume. Other messages are charged
// to the rate limit and passed on by kind, and a text returned by a handler ends the call.
asio::awaitable<Outcome> Session::on_signal(Inbox::Item item) {
    Incoming& incoming = item.incoming;
    using Kind = Incoming::Kind;
    if (incoming.kind == Kind::close && resumable_close(incoming)) {
        lost_ = "Discord voice connection closed; rejoin the call";
        co_return std::nullopt;
    }
    if (incoming.kind == Kind::error || incoming.kind == Kind::end) {
        lost_ = "Voice socket failed; rejoin the call";
        co_return std::nullopt;
    }
    const Instant at = now();
    // The pings reported with a message count as well: a message with 3 pings adds 4 frames.
    const uint32_t frames = 1 + incoming.pings;
    // A fixed window: the count starts anew with the first message that comes more than a second
    // after the window began. Within a window 256 frames are accepted and the 257th ends the call.
    // The clamp keeps the 16-bit count from wrapping back to a small value.
    if (at - rate_window_ > std::chrono::seconds(1)) {
        rate_window_ = at;
        rate_frames_ = static_cast<uint16_t>(std::min<uint32_t>(frames, UINT16_MAX));
    } else {
        rate_frames_ = static_cast<uint16_t>(std::min<uint32_t>(rate_frames_ + frames, UINT16_MAX));
    }
    if (rate_frames_ > kMaxFramesPerSecond) co_return ending("Voice signaling exceeded the bounded processing rate");
    switch (incoming.kind) {
        case Kind::text: co_return co_await on_text(incoming.data);
        case Kind::binary: co_return co_await on_dave_binary(incoming.data);
        case Kind::close: co_return ending(close_reason(*incoming.close_code));
        default: co_return ending("Unsupported voice websocket frame");
    }
}

asio::awaitable<Outcome> Session::on_text(std::string_view text) {
    error_code ec;
    json::value message = json::parse(text, ec);
    if (ec) co_return ending("Invalid voice JSON");
    // JSON that is not an object has no "op": the field reader says so.
    auto op = number(message, "op");
    static const json::object empty;
    const json::object& object = message.is_object() ? message.get_object() : empty;
    // Stored before the opcode is judged, and for opcodes that are ignored too, so that the
    // acknowledged number keeps up with each numbered message. Values above INT64_MAX are passed
    // over.
    if (const auto* seq = object.if_contains("seq")) {
        if (seq->is_int64()) seq_ack_ = seq->get_int64();
        else if (seq->is_uint64() && seq->get_uint64() <= static_cast<uint64_t>(INT64_MAX))
            seq_ack_ = static_cast<int64_t>(seq->get_uint64());
    }
    if (!op) co_return ending(op.error());
    static const json::value null_payload;
    const auto* d_value = object.if_contains("d");
    const json::value& d = d_value ? *d_value : null_payload;
    // A missing d, or one that is not an object, becomes an empty object. The handlers then find
    // their fields absent and answer with their own error texts.
    const json::object& payload = d.is_object() ? d.get_object() : empty;
    switch (*op) {
        case 2: co_return co_await on_ready(payload);
        case 4: co_return co_await on_session_description(payload);
        case 5: co_return on_speaking(payload);
        case 6: on_heartbeat_ack(payload); co_return std::nullopt;
        case 8: co_return on_hello(payload);
        case 9:
            // Opcode 9 confirms a resume and is an error at other times. Speaking is announced as
            // off and speaking_sent_ cleared to match, so the next voice frame announces it again
            // on the new connection.
            if (!resuming_) co_return ending("Unexpected voice resumption");
            {
                Outcome failed = co_await send(speaking(0, audio_ssrc_));
                if (failed) co_return failed;
            }
            speaking_sent_ = false;
            silence_left_ = 0;
            resuming_ = false;
            co_return std::nullopt;
        case 11: co_return on_clients_connect(payload);
        case 12: {
            auto user = id(d, "user_id");
            if (!user) co_return ending(user.error());
            // A video message may also name the user's audio SSRC. It is taken over for other
            // connected users only, and 0 counts as not given.
            if (*user != in_.join.user_id && dave_->contains(*user)) {
                const auto ssrc = u32_member(payload, "audio_ssrc");
                if (ssrc && *ssrc != 0) {
                    auto announced = mixer_.announce(*user, *ssrc);
                    if (!announced) co_return ending(announced.error());
                }
            }
            if (*user == in_.join.user_id) co_return std::nullopt;
            co_return co_await on_video_message(*user, d);
        }
        case 13: co_return on_client_disconnect(payload);
        case 21:
        case 22:
        case 24: co_return co_await on_dave_text(*op, d);
        default: co_return std::nullopt;
    }
}

// Checks the server's offer, opens the UDP socket and sends the first discovery request. udp_ is
// assigned only after that request went out, so the other methods may take a non-null udp_ as an
// open, connected socket.
asio::awaitable<Outcome> Session::on_ready(const json::object& d) {
    if (udp_) co_return ending("Unexpected voice transport replacement; rejoin the call");
    const auto ssrc = u32_member(d, "ssrc");
    if (!ssrc) co_return ending("Invalid voice SSRC");
    audio_ssrc_ = *ssrc;
    if (const auto* streams = d.if_contains("streams"); streams && streams->is_array() && !streams->get_array().empty()) {
        const auto& first = streams->get_array().front();
        video_ssrc_ = json_u32(first, "ssrc");
        rtx_ssrc_ = json_u32(first, "rtx_ssrc");
        // If a camera SSRC collides with the audio SSRC or with the other one, both become 0, and
        // video_allowed then keeps the camera off. Audio 5, video 6 and rtx 6 end as 0 and 0; the
        // call itself goes on. An rtx of 0 alone is accepted.
        if (video_ssrc_ == audio_ssrc_ || (rtx_ssrc_ != 0 && (rtx_ssrc_ == audio_ssrc_ || rtx_ssrc_ == video_ssrc_)))
            video_ssrc_ = rtx_ssrc_ = 0;
    }
    const auto* ip = d.if_contains("ip");
    if (!ip || !ip->is_string()) co_return ending("Missing voice server address");
    error_code ec;
    const auto address = asio::ip::make_address(std::string_view(ip->get_string()), ec);
    if (ec) co_return ending("Invalid voice server address");
    // Unless the endpoint counts as self-hosted, a nonpublic address is refused, so that Ready
    // cannot point the call's datagrams into the local network.
    if (!local_server_ && !public_ip(address)) co_return ending("Voice server advertised a nonpublic address");
    const auto port = u32_member(d, "port");
    if (!port || *port < 1 || *port > 65535) co_return ending("Invalid voice server port");
    const auto* modes = d.if_contains("modes");
    if (!modes || !offers_transport_mode(*modes)) co_return ending("Required voice transport encryption is unavailable");

    auto socket = std::make_unique<asio::ip::udp::socket>(executor_);
    socket->open(address.is_v6() ? asio::ip::udp::v6() : asio::ip::udp::v4(), ec);
    // Port 0 lets the system choose a free local port. The connect below then limits the socket to
    // the server's address and port, so receive does not yield datagrams from other senders.
    if (!ec) socket->bind(asio::ip::udp::endpoint(address.is_v6() ? asio::ip::udp::v6() : asio::ip::udp::v4(), 0), ec);
    if (ec) co_return ending("Could not bind voice UDP socket");
    socket->connect(asio::ip::udp::endpoint(address, static_cast<uint16_t>(*port)), ec);
    if (ec) co_return ending("Could not connect voice UDP socket");
    // The synchronous sends and receives on the loop must return at once. The drain in tick
    // depends on it, as it reads until an error such as would_block reports an empty socket.
    socket->non_blocking(true, ec);
    const auto request = discovery_request(audio_ssrc_);
    co_await socket->async_send(asio::buffer(request), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ending("Voice UDP discovery failed");
    udp_ = std::move(socket);
    start_cameras();
    discovery_pending_ = true;
    discovery_deadline_ = now() + kDiscoveryDeadline;
    next_discovery_ = now() + kDiscoveryResend;
    notify(Notice::Kind::Discovering);
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::on_session_description(const json::object& d) {
    // The key is accepted once, and only after discovery has ended. A repeated description, or an
    // early one, ends the call instead of replacing the key under running media.
    if (key_ || !udp_ || discovery_pending_) co_return ending("Unexpected voice session description");
    const auto* version = d.if_contains("dave_protocol_version");
    // Protocol version 0, media without DAVE, is accepted only from a self-hosted server;
    // otherwise the version has to be exactly 1.
    const bool dave_not_required = local_server_ && is_uint(version, 0);
    const auto* mode = d.if_contains("mode");
    if (!mode || !mode->is_string() || mode->get_string() != kTransportMode ||
        (!dave_not_required && !is_uint(version, 1)))
        co_return ending("Required DAVE version 1 encryption was not negotiated");
    const auto* secret = d.if_contains("secret_key");
    if (!secret || !secret->is_array() || secret->get_array().size() != crypto::kKeyBytes)
        co_return ending("Invalid voice transport key");
    std::array<uint8_t, crypto::kKeyBytes> key{};
    bool valid = true;
    for (size_t i = 0; i < key.size() && valid; ++i) {
        const auto& entry = secret->get_array()[i];
        const auto byte = as_u32(entry);
        // Each entry has to be an integer from 0 to 255, so 256 or a string ends the loop and
        // rejects the whole key.
        valid = byte && *byte < 256;
        if (valid) key[i] = static_cast<uint8_t>(*byte);
    }
    if (valid) {
        key_ = std::make_unique<crypto::Encryption>(key);
        key_arrival_ = now();
    }
    // The local copy is wiped whether or not the key was valid, which is why the check of valid
    // comes after this line.
    OPENSSL_cleanse(key.data(), key.size());
    if (!valid) co_return ending("Invalid voice transport key");

    Outcome failed = co_await send(speaking(0, audio_ssrc_));
    if (failed) co_return failed;
    if (dave_not_required) {
        dave_->set_passthrough_ready();
    } else {
        // The key package goes out as a binary message to enter the group negotiation; what the
        // server sends in return comes in through on_dave_text and on_dave_binary.
        auto package = dave_->key_package();
        if (!package) co_return ending(package.error());
        auto sent = co_await socket_->send(std::string_view(reinterpret_cast<const char*>(package->data()), package->size()), true);
        if (!sent) co_return ending(sent.error());
    }
    notify(Notice::Kind::Securing);
    co_return std::nullopt;
}

Outcome Session::on_hello(const json::object& d) {
    const auto* value = d.if_contains("heartbeat_interval");
    // The -1 remains when the field is missing or not a number, so the range check below rejects
    // that case too.
    double interval = -1;
    if (value && value->is_number()) interval = value->to_number<double>();
    if (!std::isfinite(interval) || interval < 100 || interval > 120000) return ending("Invalid voice heartbeat interval");
    // One Hello per connection: resume clears the interval before it connects, so finding one here
    // means a repeated Hello.
    if (heartbeat_interval_) return ending("Invalid voice heartbeat negotiation");
    heartbeat_interval_ = milliseconds(std::min<uint64_t>(static_cast<uint64_t>(interval), kMaxHeartbeatMs));
    // Due at once, so the first heartbeat goes out with the next tick rather than one interval
    // later.
    next_heartbeat_ = now();
    return std::nullopt;
}

void Session::on_heartbeat_ack(const json::object& d) {
    const auto* value = d.if_contains("t");
    if (!value || !(value->is_uint64() || (value->is_int64() && value->get_int64() >= 0)) || !outstanding_) return;
    const uint64_t t = value->is_uint64() ? value->get_uint64() : static_cast<uint64_t>(value->get_int64());
    // Accepts the newest nonce and as many earlier ones as missed_ allows. With 7 outstanding and
    // missed_ at 1, acknowledgements of 7 and 6 count, while 5 and 8 are ignored.
    if (*outstanding_ < t || *outstanding_ - t > missed_) return;
    // heartbeat_sent_ belongs to the newest heartbeat only, so an earlier nonce proves that the
    // connection lives but gives no ping time.
    if (t == *outstanding_) {
        const auto ms = std::chrono::duration_cast<milliseconds>(now() - heartbeat_sent_).count();
        notify(Notice::Kind::Ping, 0, false, static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, UINT32_MAX)));
    }
    outstanding_.reset();
    missed_ = 0;
    if (!resuming_) resume_attempts_ = 0;
}

Outcome Session::on_speaking(const json::object& d) {
    auto user = id(json::value(d, {}), "user_id");
    if (!user) return ending(user.error());
    if (*user == in_.join.user_id || !dave_->contains(*user)) return std::nullopt;
    const auto ssrc = u32_member(d, "ssrc");
    if (!ssrc) return ending("Invalid voice SSRC");
    // Links the SSRC to the user in the mixer. receive_audio looks the speaker up there and drops
    // packets whose SSRC has not been announced.
    auto announced = mixer_.announce(*user, *ssrc);
    if (!announced) return ending(announced.error());
    return std::nullopt;
}

Outcome Session::on_clients_connect(const json::object& d) {
    const auto* list = d.if_contains("user_ids");
    if (!list || !list->is_array()) return ending("Missing voice participants");
    if (list->get_array().size() > kMaxParticipants) return ending("Voice channel exceeds the participant limit");
    std::vector<uint64_t> users;
    for (const auto& entry : list->get_array()) {
        auto user = id(json::value(json::object{{"u", entry}}), "u");
        if (!user) return ending(user.error());
        users.push_back(*user);
    }
    const bool was_ready = dave_->media_ready();
    auto changed = dave_->connect(users);
    if (!changed) return ending(changed.error());
    if (*changed) {
        // Newcomers do not interrupt media that is already running; readiness is only assessed
        // anew. Without running media the larger group has to be negotiated, so the deadline
        // starts again at 90 seconds and buffered audio is dropped.
        if (was_ready) {
            dave_->set_media_ready();
        } else {
            negotiation_deadline_ = now() + kNegotiation;
            resync_ = true;
            mixer_.clear();
        }
    }
    for (uint64_t user : users) {
        // The server may list a user repeatedly. announced_ keeps Joined to one notice per user
        // until on_client_disconnect reports Left.
        if (user == in_.join.user_id || std::ranges::find(announced_, user) != announced_.end()) continue;
        announced_.push_back(user);
        notify(Notice::Kind::Joined, user);
    }
    return std::nullopt;
}

Outcome Session::on_client_disconnect(const json::object& d) {
    auto user = id(json::value(d, {}), "user_id");
    if (!user) return ending(user.error());
    mixer_.remove_user(*user);
    if (camera_receive_) camera_receive_->remove_user(*user);
    // The order in announced_ has no meaning, so the entry is overwritten by the last one and the
    // tail removed. Left is reported only for users that were reported as joined.
    if (auto it = std::ranges::find(announced_, *user); it != announced_.end()) {
        *it = announced_.back();
        announced_.pop_back();
        notify(Notice::Kind::Left, *user);
    }
    // Membership and readiness are read before disconnect changes them, as the branches below
    // depend on the state in which the user left.
    const bool was_member = dave_->is_group_member(*user);
    const bool was_ready = dave_->media_ready();
    auto changed = dave_->disconnect(*user);
    if (!changed) return ending(changed.error());
    if (!*changed) return std::nullopt;
    // Alone now: wait for a peer without a deadline. Otherwise running media goes on after a new
    // assessment, and a group member lost during negotiation gives the rest 30 seconds more.
    // Passthrough skips the first branch, because PassthroughDave answers
    // enter_sole_member_waiting with an error.
    if (dave_->connected() <= 1 && !dave_->passthrough()) {
        resync_ = true;
        mixer_.clear();
        auto waiting = dave_->enter_sole_member_waiting();
        if (!waiting) return ending(waiting.error());
        negotiation_deadline_.reset();
        media_up_sent_ = false;
        waiting_sent_ = true;
        notify(Notice::Kind::WaitingForPeer);
    } else if (was_ready) {
        dave_->set_media_ready();
        negotiation_deadline_.reset();
    } else if (was_member) {
        negotiation_deadline_ = now() + kShortNegotiation;
        resync_ = true;
        mixer_.clear();
    }
    return std::nullopt;
}

// ---- DAVE signalling ----

asio::awaitable<Outcome> Session::on_dave_text(uint64_t op, const json::value& d) {
    // Passthrough calls, and implementations that give no MLS state, ignore these messages instead
    // of ending the call.
    dave::Dave* state = dave_->mls_state();
    if (!state || dave_->passthrough()) co_return std::nullopt;
    // Read up front but judged per opcode: opcode 24 works with an epoch, so a missing transition
    // id is an error only for opcodes 21 and 22.
    auto transition_id = transition(d);
    if (op == 22) {
        if (!transition_id) co_return ending(transition_id.error());
        co_return co_await carry_out(dave::signalling::execute_transition(*state, *transition_id));
    }
    auto version = number(d, "protocol_version");
    if (!version) co_return ending(version.error());
    if (op == 24) {
        auto epoch = number(d, "epoch");
        if (!epoch) co_return ending(epoch.error());
        co_return co_await carry_out(dave::signalling::prepare_epoch(*state, *version, *epoch));
    }
    if (!transition_id) co_return ending(transition_id.error());
    co_return co_await carry_out(dave::signalling::prepare_transition(*state, *version, *transition_id));
}

asio::awaitable<Outcome> Session::on_dave_binary(std::string_view data) {
    dave::Dave* state = dave_->mls_state();
    // Without a group to negotiate (passthrough on a self-hosted server) DAVE frames have no meaning.
    if (!state || dave_->passthrough()) co_return std::nullopt;
    if (data.size() > dave::kMaxSignalingPayload) co_return ending("DAVE signaling message is too large");
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    co_return co_await carry_out(dave::signalling::binary_frame(*state, std::span(bytes, data.size())));
}

asio::awaitable<Outcome> Session::carry_out(dave::signalling::Handled handled) {
    namespace steps = dave::signalling;
    // The signalling functions return what has to happen as a list, and here it is applied to the
    // session in that order. The first failed send stops the list, since it ends the call anyway.
    for (auto& step : handled.steps) {
        Outcome failed;
        if (auto* binary = std::get_if<steps::SendBinary>(&step)) {
            auto sent = co_await socket_->send(
                std::string_view(reinterpret_cast<const char*>(binary->frame.data()), binary->frame.size()), true);
            if (!sent) failed = ending(sent.error());
        } else if (auto* ready = std::get_if<steps::SendReadyForTransition>(&step)) {
            failed = co_await send(ready_for_transition(ready->transition_id));
        } else if (auto* invalid = std::get_if<steps::SendInvalidCommitWelcome>(&step)) {
            failed = co_await send(invalid_commit_welcome(invalid->transition_id));
        } else if (std::holds_alternative<steps::RequestAudioResync>(step)) {
            resync_ = true;
        } else if (std::holds_alternative<steps::ClearReceivedAudio>(step)) {
            mixer_.clear();
        } else if (auto* deadline = std::get_if<steps::SetNegotiationDeadline>(&step)) {
            negotiation_deadline_ = now() + deadline->from_now;
        } else if (std::holds_alternative<steps::ClearNegotiationDeadline>(step)) {
            negotiation_deadline_.reset();
        } else if (auto* ack = std::get_if<steps::SetSeqAck>(&step)) {
            seq_ack_ = ack->sequence;
        } else if (std::holds_alternative<steps::ClearMediaUp>(step)) {
            media_up_sent_ = false;
        } else if (auto* waiting = std::get_if<steps::SetWaiting>(&step)) {
            waiting_sent_ = waiting->waiting;
        } else if (std::holds_alternative<steps::ReportSecuring>(step)) {
            notify(Notice::Kind::Securing);
        } else if (std::holds_alternative<steps::ReportWaitingForPeer>(step)) {
            notify(Notice::Kind::WaitingForPeer);
        }
        if (failed) co_return failed;
    }
    // Looked at after the steps, so that messages belonging to the failure still go out before the
    // call ends.
    if (handled.end_reason) co_return ending(*handled.end_reason);
    co_return std::nullopt;
}

// ---- UDP ----

bool Session::send_datagram(std::span<const uint8_t> datagram) {
    error_code ec;
    // The socket does not block, so a full send buffer is also reported as a failure. Most callers
    // pass the result to udp_failures_, which decides whether the call has to end; a lost
    // discovery request is simply repeated.
    udp_->send(asio::buffer(datagram.data(), datagram.size()), 0, ec);
    return !ec;
}

// Tells the server the outside address it saw and only then clears discovery_pending_, from which
// point a session description is accepted. The keepalive becomes due with the next tick.
asio::awaitable<Outcome> Session::finish_discovery(const SocketAddress& address) {
    Outcome failed = co_await send(select_protocol(address.address, address.port));
    if (failed) co_return failed;
    discovery_pending_ = false;
    next_keepalive_ = now();
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::on_datagram(std::span<const uint8_t> datagram) {
    // Until discovery has ended, each datagram is tried as its reply, and one that does not fit is
    // dropped without an error, as the request is repeated anyway.
    if (discovery_pending_) {
        auto found = discovery(datagram, audio_ssrc_);
        if (found) co_return co_await finish_discovery(*found);
        co_return std::nullopt;
    }
    // Without the transport key a packet cannot be opened, so early media is dropped.
    if (!key_) co_return std::nullopt;
    receive_audio(datagram);
    co_return std::exchange(camera_end_, std::nullopt);
}

// Sorts one datagram: RTCP goes to on_rtcp, payload types other than 120 to receive_video, and the
// rest to the mixer. A packet that fails a step is dropped silently, because a damaged or stray
// datagram must not end the call.
void Session::receive_audio(std::span<const uint8_t> datagram) {
    if (datagram.size() > crypto::kMaxDatagram) return;
    if (is_rtcp(datagram)) {
        on_rtcp(datagram);
        return;
    }
    auto opened = key_->open(datagram);
    if (!opened) return;
    const bool remote_video = camera_receive_ && !camera_receive_->receivers().sources().empty();
    // Arrivals are recorded before audio and video part ways, so audio packets that carry a
    // transport sequence count as well. Without an announced camera nothing is recorded.
    if (remote_video && opened->transport_sequence) {
        if (!transport_feedback_) transport_feedback_.emplace(now());
        transport_feedback_->receive(*opened->transport_sequence, now());
    }
    if (opened->payload_type != 120) {
        receive_video(*opened);
        return;
    }
    const auto& speakers = mixer_.speakers();
    auto speaker = std::ranges::find(speakers, opened->ssrc, &mixer::Speaker::ssrc);
    if (speaker == speakers.end()) return;
    const uint64_t user = speaker->user;
    // Tested before decryption, so a deafened user spends no work on it. controls_ is the copy
    // taken in the last tick.
    if (!dave_->media_ready() || !dave_->contains(user) || controls_.self_deaf) return;
    auto plain = dave_->decrypt(user, crypto::MediaKind::audio, opened->payload);
    if (!plain) return;
    health::bump(health::PACKETS_RECEIVED);
    mixer_.push(opened->ssrc, opened->sequence, std::move(*plain));
}

// ---- the media tick ----

std::string_view Session::timeout_reason() const {
    // Tested in the order of the handshake, so the text names the first step that is missing: with
    // Hello and Ready seen but no key, it is the protocol selection. A resume comes first because
    // it keeps udp_ and key_, and the later tests would point at the wrong step.
    if (resuming_) return "Discord voice resume acknowledgement timed out; rejoin the call";
    if (!heartbeat_interval_) return "Discord voice Hello timed out; rejoin the call";
    if (!udp_) return "Discord voice Ready timed out; rejoin the call";
    if (!key_) return "Discord voice protocol selection timed out; no transport key was received";
    if (dave_->ready() && !dave_->passthrough() && (dave_->pending_transition() || dave_->prepared_transition()))
        return "Discord DAVE transition execution timed out; no audio was enabled";
    return "Discord DAVE group negotiation timed out; no accepted commit or welcome was received";
}

Outcome Session::deadlines(Instant at) {
    if (negotiation_deadline_ && at >= *negotiation_deadline_) return ending(timeout_reason());
    return std::nullopt;
}

asio::awaitable<Outcome> Session::discovery_step(Instant at) {
    if (!discovery_pending_) co_return std::nullopt;
    // The request is repeated each second because UDP may lose it. The deadline is tested first,
    // so after 8 seconds the call ends instead of sending once more.
    if (at >= discovery_deadline_) co_return ending("Discord voice UDP discovery timed out; check the network firewall");
    if (at >= next_discovery_) {
        send_datagram(discovery_request(audio_ssrc_));
        next_discovery_ = at + kDiscoveryResend;
    }
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::heartbeat_step(Instant at) {
    if (!heartbeat_interval_ || at < next_heartbeat_) co_return std::nullopt;
    // One unanswered heartbeat is tolerated, the second in a row means a lost connection. At an
    // interval of 5 seconds without replies: sent at 0, sent again at 5 with missed_ now 1,
    // declared lost at 10.
    if (outstanding_) {
        if (missed_++ >= 1) {
            lost_ = "Discord voice heartbeat was not acknowledged; rejoin the call";
            co_return std::nullopt;
        }
    }
    ++nonce_;
    Outcome failed = co_await send(heartbeat(nonce_, seq_ack_));
    if (failed) co_return failed;
    outstanding_ = nonce_;
    heartbeat_sent_ = at;
    next_heartbeat_ = at + *heartbeat_interval_;
    co_return std::nullopt;
}

// Turns changes of audio_enabled_ and preview_only_ into notices, with the two sent flags
// remembering what was last reported, so a steady state stays quiet. The step back is tested
// first: going from waiting to media reports Securing and then MediaUp in the same tick.
void Session::notices() {
    if ((media_up_sent_ && !audio_enabled_) || (waiting_sent_ && !preview_only_)) {
        media_up_sent_ = waiting_sent_ = false;
        notify(Notice::Kind::Securing);
    }
    if (preview_only_ && !waiting_sent_) {
        negotiation_deadline_.reset();
        waiting_sent_ = true;
        notify(Notice::Kind::WaitingForPeer);
    }
    if (audio_enabled_ && !media_up_sent_) {
        negotiation_deadline_.reset();
        media_up_sent_ = true;
        notify(Notice::Kind::MediaUp);
    }
}

void Session::lateness(Instant at) {
    const auto elapsed = at - previous_tick_;
    previous_tick_ = at;
    // The first tick with audio, or one after a resync, has a gap that comes from the negotiation,
    // so it counts neither as late nor in the statistics.
    if (audio_enabled_ && (!audio_was_enabled_ || resync_)) {
        late_ = false;
    } else {
        late_ = elapsed >= kStall;
        if (audio_enabled_) {
            if (late_) {
                health::bump(health::STALLS);
                // After a stall the missed ticks are skipped; without this line wait_for_source
                // would run them all in a burst.
                next_tick_real_ = std::chrono::steady_clock::now() + kTick;
            } else if (elapsed >= milliseconds(30)) {
                health::bump(health::LATE_TICKS);
            } else if (elapsed < milliseconds(5)) {
                health::bump(health::CATCH_UP_TICKS);
            }
            // Only the time beyond the 20 ms tick counts: a gap of 50 ms reports 30, while a
            // catch-up tick after 4 ms gives -16 and is clamped to 0.
            const auto ms = std::chrono::duration_cast<milliseconds>(elapsed).count() - 20;
            health::raise_worst_late(static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, UINT32_MAX)));
        }
    }
    audio_was_enabled_ = audio_enabled_;
    resync_ = false;
}

// Maintains hangover_, from which speaking_list derives the own speaking mark; whether audio is
// sent is decided in tick. Mute, deafen, a late tick or missing media put the mark out at once
// instead of letting it fade over ten ticks.
void Session::voice_activity(const std::optional<audio::Frame>& frame, const Controls& controls) {
    if (!audio_enabled_ && !preview_only_) {
        hangover_ = 0;
        return;
    }
    if (controls.self_mute || controls.self_deaf || late_) {
        hangover_ = 0;
        return;
    }
    const float threshold = voice_threshold_db(settings::TRANSMIT_MODE.load(std::memory_order_relaxed),
                                               settings::SENSITIVITY.load(std::memory_order_relaxed));
    if (is_voice(frame ? &*frame : nullptr, threshold)) {
        hangover_ = kHangoverFrames;
    } else if (hangover_ > 0) {
        --hangover_;
    }
}

Outcome Session::send_packet(std::span<const uint8_t> payload) {
    if (!key_) return ending("Missing voice transport key");
    // 0x80 is RTP version 2 without padding, extension or extra sources, and 0x78 is payload type
    // 120 with the marker bit off. The remaining fields are big-endian, so sequence 0x1234 becomes
    // 0x12, 0x34.
    const std::array<uint8_t, 12> header{0x80, 0x78, static_cast<uint8_t>(rtp_sequence_ >> 8),
                                         static_cast<uint8_t>(rtp_sequence_), static_cast<uint8_t>(rtp_timestamp_ >> 24),
                                         static_cast<uint8_t>(rtp_timestamp_ >> 16), static_cast<uint8_t>(rtp_timestamp_ >> 8),
                                         static_cast<uint8_t>(rtp_timestamp_), static_cast<uint8_t>(audio_ssrc_ >> 24),
                                         static_cast<uint8_t>(audio_ssrc_ >> 16), static_cast<uint8_t>(audio_ssrc_ >> 8),
                                         static_cast<uint8_t>(audio_ssrc_)};
    auto sealed = key_->seal(header, payload);
    if (!sealed) return ending(sealed.error());
    if (udp_) {
        const bool sent = send_datagram(*sealed);
        if (auto failed = udp_failures_.record(sent, now(), "Voice UDP send failed")) return ending(*failed);
    }
    // Moves on even if the datagram could not be sent, so that no two packets share a sequence
    // number and the receiver sees the gap as a loss.
    ++rtp_sequence_;
    return std::nullopt;
}

asio::awaitable<Outcome> Session::send_audio(const audio::Frame& frame) {
    // Announced ahead of the first packet, since receivers learn from it which user an SSRC
    // belongs to, as on_speaking does on this side.
    if (!speaking_sent_) {
        Outcome failed = co_await send(speaking(1, audio_ssrc_));
        if (failed) co_return failed;
        speaking_sent_ = true;
    }
    interleave_stereo(frame, send_buffer_);
    // soft_clip_ holds one value per channel that carries the clipping state into the next frame;
    // resetting it between frames could cause audible jumps.
    opus_pcm_soft_clip(send_buffer_.data(), 960, 2, soft_clip_.data());
    const int length = opus_encode_float(encoder_.get(), send_buffer_.data(), 960, packet_.data(),
                                         static_cast<opus_int32>(packet_.size()));
    if (length < 0) co_return ending("Opus encoding failed");
    auto encrypted = dave_->encrypt_opus(std::span(packet_.data(), static_cast<size_t>(length)));
    if (!encrypted) co_return ending(encrypted.error());
    Outcome failed = send_packet(*encrypted);
    if (failed) co_return failed;
    // Voice came back during the silence run. Clearing the count gives the next pause its full
    // five frames again.
    silence_left_ = 0;
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::send_silence() {
    // Arms the run on the first tick without voice. The count goes 5, 4, 3, 2, 1, 0, one frame per
    // tick, and the fifth frame is followed by the message that turns speaking off. If audio is
    // switched off in between, the count stands still until audio returns or a resume clears it.
    if (speaking_sent_ && silence_left_ == 0) silence_left_ = kSilenceFrames;
    if (!audio_enabled_ || silence_left_ == 0) co_return std::nullopt;
    --silence_left_;
    // The silence frame goes straight to send_packet without encrypt_opus, so it gets the
    // transport encryption only.
    Outcome failed = send_packet(kOpusSilence);
    if (failed) co_return failed;
    if (silence_left_ == 0) {
        failed = co_await send(speaking(0, audio_ssrc_));
        if (failed) co_return failed;
        speaking_sent_ = false;
    }
    co_return std::nullopt;
}

void Session::playback(const Controls& controls) {
    if (audio_enabled_ && !controls.self_deaf) {
        // After a stall the buffered packets are out of date; playing them would leave the voices
        // delayed from then on.
        if (late_) mixer_.clear();
        auto popped = mixer_.pop_with_volumes(controls.volumes);
        std::optional<audio::Frame> frame = std::move(popped.frame);
        // Called even if no voice frame was popped, so its result alone decides whether something
        // is pushed to playback. late_ is passed on so that the stream side hears of the stall
        // too.
        if (in_.stream_mix) frame = in_.stream_mix->mix(std::move(frame), true, late_);
        if (frame && in_.audio) in_.audio->playback.push(*frame);
        return;
    }
    mixer_.clear();
    // With audio off or the user deafened the result is discarded, but the stream mix is still
    // called on each tick and told that playback is off.
    if (in_.stream_mix) in_.stream_mix->mix(std::nullopt, false, false);
}

void Session::speaking_list() {
    current_speaking_.clear();
    if (hangover_ > 0) current_speaking_.push_back(in_.join.user_id);
    for (const auto& speaker : mixer_.speakers())
        if (speaker.speaking) current_speaking_.push_back(speaker.user);
    // A cheap way out for the usual tick. The same users in another order get past it, but the two
    // searches below then find no difference. From {1, 2} to {2, 3}, user 1 is reported off and
    // user 3 on.
    if (current_speaking_ == previous_speaking_) return;
    for (uint64_t user : previous_speaking_)
        if (std::ranges::find(current_speaking_, user) == current_speaking_.end())
            notify(Notice::Kind::Speaking, user, false);
    for (uint64_t user : current_speaking_)
        if (std::ranges::find(previous_speaking_, user) == previous_speaking_.end())
            notify(Notice::Kind::Speaking, user, true);
    // Swapping keeps the storage of both vectors, so a steady call does not allocate here on each
    // tick.
    std::swap(current_speaking_, previous_speaking_);
}

// One step of the media clock. Received packets are drained first, so that the mixer has them
// before playback; then come protocol timers, the enable flags, cameras, capture and sending, and
// at last playback. Later parts read flags set by earlier ones, so the order matters.
asio::awaitable<Outcome> Session::tick() {
    const Instant at = now();
    tick_at_ = at;
    if (!discovery_pending_ && udp_ && key_) {
        // Bounded to 256 datagrams, so that a flood of packets cannot keep the tick from its
        // sending and playback.
        for (size_t i = 0; i < kDrainPerTick; ++i) {
            error_code ec;
            const size_t n = udp_->receive(asio::buffer(receive_), 0, ec);
            if (ec) break;
            if (n < kReceiveBuffer) receive_audio(std::span(receive_.data(), n));
        }
        if (camera_end_) co_return std::exchange(camera_end_, std::nullopt);
    }
    health_->tick(at);

    Outcome failed = deadlines(at);
    if (failed) co_return failed;
    failed = co_await discovery_step(at);
    if (failed) co_return failed;
    if (!discovery_pending_ && udp_ && at >= next_keepalive_) {
        const auto datagram = keepalive(keepalive_counter_);
        if (auto ended = udp_failures_.record(send_datagram(datagram), at, "Voice UDP keepalive failed"))
            co_return ending(*ended);
        next_keepalive_ = at + kKeepalive;
    }
    failed = co_await heartbeat_step(at);
    if (failed) co_return failed;
    // heartbeat_step may have declared the connection lost. Leaving here keeps the rest of the
    // tick from using the dead socket, and a failed send from ending the call before run can
    // resume.
    if (lost_) co_return std::nullopt;
    if (at >= next_key_expiry_) {
        dave_->expire_keys();
        next_key_expiry_ = at + kKeyExpiry;
    }

    // Half a second after the key, with a group but nobody else connected and no transition open,
    // the call changes to waiting for a peer. Until then on_clients_connect can still bring in
    // others, which raises connected() above 1 and rules this out.
    if (key_arrival_ && at - *key_arrival_ >= milliseconds(500) && !discovery_pending_ && !resuming_ &&
        !dave_->passthrough() && !dave_->media_ready() && !dave_->sole_member_waiting() &&
        !dave_->pending_transition() && !dave_->prepared_transition() && dave_->connected() <= 1 &&
        dave_->has_group()) {
        auto waiting = dave_->enter_sole_member_waiting();
        if (!waiting) co_return ending(waiting.error());
    }
    const bool transport_up = key_ && !discovery_pending_ && !resuming_;
    // Both flags are worked out once per tick and stay fixed for the rest of it, so capture,
    // sending and playback agree with each other.
    audio_enabled_ = dave_->media_ready() && transport_up;
    preview_only_ = dave_->sole_member_waiting() && transport_up;
    // Passthrough media runs without end-to-end encryption, so it leaves this flag false although
    // audio is enabled.
    if (in_.shared) in_.shared->media_encrypted = audio_enabled_ && !dave_->passthrough();
    notices();
    failed = co_await camera_tick(at);
    if (failed) co_return failed;

    // A single snapshot serves the whole tick, so a mute pressed meanwhile takes effect in the
    // next one. controls_ keeps it for receive_audio between ticks.
    const Controls controls = in_.controls ? in_.controls->read() : Controls{};
    controls_ = controls;
    if (controls.bitrate != encoder_bitrate_) {
        encoder_bitrate_ = controls.bitrate;
        if (!set_bitrate(encoder_.get(), static_cast<int>(controls.bitrate)))
            co_return ending("Opus bitrate configuration failed");
    }
    // Has to follow the update of audio_enabled_ and precede capture and playback, which read
    // late_.
    lateness(at);

    // Capture: one frame per tick, sent a frame behind; a late tick or a muted call drops the
    // backlog. Waiting alone, the newest frame only feeds voice detection (the own ring).
    std::optional<audio::Frame> frame;
    const bool transmit = audio_enabled_ && !controls.self_mute && !controls.self_deaf;
    if (in_.audio)
        frame = preview_only_ ? capture_pacer_.preview(in_.audio->capture)
                              : capture_pacer_.next(in_.audio->capture, transmit, late_);
    voice_activity(frame, controls);
    if (transmit && frame) {
        failed = co_await send_audio(*frame);
    } else {
        failed = co_await send_silence();
    }
    if (failed) co_return failed;
    // Grows on each tick that gets this far, whether or not a packet was sent, so the timestamp
    // follows real time across pauses. rtp_sequence_ counts packets only.
    rtp_timestamp_ += 960;
    playback(controls);
    speaking_list();
    co_return std::nullopt;
}

// ---- cameras ----

void Session::send_counted(std::span<const uint8_t> datagram, std::string_view what) {
    if (auto ended = udp_failures_.record(send_datagram(datagram), now(), what); ended && !camera_end_)
        camera_end_ = std::string(*ended);
}

bool Session::send_rtcp(std::span<const uint8_t> packet, const char* what) {
    // The first 8 bytes, the RTCP header and the sender's SSRC, are passed to seal as the header
    // and the rest as the payload. A shorter packet is refused, because first(8) would reach past
    // its end.
    if (!udp_ || !key_ || packet.size() < 8) return false;
    auto sealed = key_->seal(packet.first(8), packet.subspan(8));
    if (!sealed) {
        if (!camera_end_) camera_end_ = std::string(sealed.error());
        return false;
    }
    send_counted(*sealed, what);
    // True means that the packet was sealed and handed on; a failed send shows up only in
    // udp_failures_ and camera_end_.
    return true;
}

// In contrast to send_rtcp, the result tells whether the datagram really left. The byte counter
// takes the sealed size, so it includes the encryption overhead.
bool Session::send_rtp(const video::Packet& packet, std::string_view what) {
    if (!udp_ || !key_) return false;
    auto sealed = key_->seal(packet.header, packet.payload);
    if (!sealed) {
        if (!camera_end_) camera_end_ = std::string(sealed.error());
        return false;
    }
    const bool sent = send_datagram(*sealed);
    if (auto ended = udp_failures_.record(sent, now(), what); ended && !camera_end_) camera_end_ = std::string(*ended);
    if (sent && camera_) camera_->counters.bytes += sealed->size();
    return sent;
}

std::optional<std::vector<uint8_t>> Session::open_frame(video_receive::Receivers& receivers,
                                                        const video_receive::Frame& frame) {
    // The keyframe gate is the caller's, which knows the decoder's state.
    return dave_->open_video(receivers, frame.user, frame.access_unit, true);
}

std::shared_ptr<video_receive::Output> Session::add_feed(uint64_t user) {
    // Without camera_feeds a fresh Output is made, so the receiving side has somewhere to put its
    // frames, even if nobody reads them.
    return in_.camera_feeds ? in_.camera_feeds->add(user) : std::make_shared<video_receive::Output>();
}

void Session::remove_feed(uint64_t user) {
    if (in_.camera_feeds) in_.camera_feeds->remove(user);
}

void Session::start_cameras() {
    const Instant at = now();
    // Both objects get this session as their way out and call back into send_rtcp, open_frame, the
    // feed methods or send_rtp. As members of the Session they must not be handed to anything that
    // lives longer.
    camera_receive_ = std::make_unique<video_receive::CameraReceive>(*this, audio_ssrc_, video_ssrc_, at,
                                                                      in_.decoder_environment);
    camera_send_ = std::make_unique<video::VideoSend>(*this, kCameraSendTexts, video_ssrc_, rtx_ssrc_, video_sequence_,
                                                      rtx_sequence_, at);
    next_media_sink_ = next_transport_feedback_ = at;
}

// Passthrough has no keys that could change. With DAVE, video is held back while a transition is
// pending or prepared, since the keys are about to switch.
bool Session::dave_settled() const {
    return dave_->passthrough() || (dave_->ready() && !dave_->pending_transition() && !dave_->prepared_transition());
}

bool Session::video_allowed() const { return audio_enabled_ && video_ssrc_ != 0 && dave_settled(); }

// Asks dave_ directly instead of reading audio_enabled_, because frames are also taken between
// ticks, when that flag may be up to one tick old.
bool Session::frames_may_flow() const { return camera_announced_ && dave_->media_ready() && dave_settled(); }

void Session::pass_keyframe_request() {
    // Taking the request also clears it, so it is dropped if there is no camera to pass it to.
    if (camera_send_ && camera_send_->take_keyframe_request() && camera_) camera_->keyframe_request = true;
}

// Stops the camera's flow, asks for a keyframe and empties the channel, so that the next frame
// sent can start a decodable picture instead of building on frames nobody received.
// camera_send_tick raises send again after the next announcement.
void Session::invalidate_camera() {
    if (!camera_) return;
    camera_->send = false;
    camera_->keyframe_request = true;
    while (camera_->frames.try_receive()) {
    }
}

void Session::check_video_queue() {
    if (!camera_send_) return;
    // When check_queue returns true, one drop is counted, and the frames still in the channel are
    // discarded and counted too, as H.264 frames usually depend on the ones before them.
    if (camera_send_->check_queue(frames_may_flow(), now()) && camera_) {
        ++camera_->counters.dropped;
        while (camera_->frames.try_receive()) ++camera_->counters.dropped;
    }
    pass_keyframe_request();
}

std::optional<std::chrono::steady_clock::time_point> Session::pacer_wake_real() const {
    if (!camera_send_ || !camera_send_->has_work()) return std::nullopt;
    // Carries the pacer's time over from the session clock by adding the distance still to go: 3
    // ms ahead of now() becomes 3 ms ahead on steady_clock. A time already past gives a past
    // point, which wait_for_source takes as ready.
    return std::chrono::steady_clock::now() + (camera_send_->wake_at() - now());
}

void Session::wake_pacer() {
    // Reached only if the pacer has work, so camera_send_ is set. Without a socket or key nothing
    // can go out, and the queue is checked with the flow off instead.
    if (!udp_ || !key_) {
        camera_send_->check_queue(false, now());
        return;
    }
    camera_send_->wake(now());
    pass_keyframe_request();
}

std::expected<bool, std::string> Session::take_camera_frame() {
    auto frame = camera_->frames.try_receive();
    if (!frame) {
        // An empty channel that is also closed means the camera has ended. camera_ is released
        // here, and camera_changed_ makes the next camera_send_tick withdraw the announcement.
        if (!camera_->frames.closed()) return false;
        camera_.reset();
        camera_changed_ = true;
        return true;
    }
    // The frame is handed to the sender even if this is false; the sender then decides on it, and
    // a result other than queued counts as dropped.
    const bool ready = frames_may_flow() && key_ && !discovery_pending_ && !resuming_ && camera_->send.load();
    auto intake = camera_send_->frame(
        frame->data, frame->keyframe, frame->timestamp, ready,
        [this](std::span<const uint8_t> unit) { return dave_->encrypt_h264(unit); }, now());
    if (!intake) return std::unexpected(intake.error());
    if (*intake == video::VideoSend::Intake::queued) {
        ++camera_->counters.frames;
    } else {
        ++camera_->counters.dropped;
    }
    pass_keyframe_request();
    return true;
}

void Session::on_rtcp(std::span<const uint8_t> datagram) {
    // Feedback on the own camera is tried first, and a datagram recognized as such is finished
    // with. Others are opened as reports about received cameras, and only while at least one is
    // announced.
    if (camera_announced_ && camera_ && camera_send_) {
        if (auto feedback = key_->feedback(datagram, video_ssrc_)) {
            const Instant at = now();
            if (feedback->fraction_lost) camera_send_->receive_loss(*feedback->fraction_lost);
            if (feedback->remb) camera_send_->receive_estimate(*feedback->remb);
            if (!feedback->nacked.empty() && camera_send_->receive_nack(feedback->nacked, at))
                ++camera_->counters.keyframe_requests;
            if (feedback->picture_loss) {
                ++camera_->counters.keyframe_requests;
                camera_send_->receive_pli(at);
            }
            pass_keyframe_request();
            return;
        }
    }
    if (!camera_receive_ || camera_receive_->receivers().sources().empty()) return;
    if (auto compound = key_->open_rtcp(datagram)) camera_receive_->receive_rtcp(*compound, now());
}

void Session::receive_video(const crypto::Opened& opened) {
    if (!camera_receive_ || !dave_->media_ready()) return;
    camera_receive_->receive_packet(opened.payload_type, opened.ssrc, opened.sequence, opened.timestamp, opened.marker,
                                    opened.payload, now());
}

asio::awaitable<Outcome> Session::on_video_message(uint64_t user, const json::value& d) {
    if (!camera_receive_) co_return std::nullopt;
    const auto sources = camera_sources(d);
    if (!sources) co_return std::nullopt;
    // If announce returns true, the next media sink request is brought forward to the coming tick
    // instead of waiting up to 5 seconds.
    if (camera_receive_->announce(user, *sources)) next_media_sink_ = now();
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::camera_tick(Instant at) {
    if (!camera_receive_) co_return std::nullopt;
    camera_receive_->set_enabled(audio_enabled_);
    if (!camera_receive_->receivers().sources().empty() && udp_ && key_) {
        camera_receive_->tick(at);
        if (at >= next_media_sink_) {
            const json::value request = media_sink_request();
            Outcome failed = co_await send(request);
            if (failed) co_return failed;
            next_media_sink_ = at + kMediaSinkEvery;
        }
        if (transport_feedback_ && at >= next_transport_feedback_) {
            // At most two reports per 100 ms, so feedback stays within 20 packets a second however
            // many arrivals were recorded.
            for (int i = 0; i < kFeedbackPacketsPerTick; ++i) {
                auto report = transport_feedback_->report(audio_ssrc_, at);
                if (!report) break;
                auto sealed = key_->seal(report->first, report->second);
                if (!sealed) co_return ending(sealed.error());
                send_counted(*sealed, "Camera transport feedback failed");
            }
            next_transport_feedback_ = at + kTransportFeedbackEvery;
        }
    }
    // The camera code called above can leave its end reason only in camera_end_, so it is
    // collected here before any more camera work is done.
    if (camera_end_) co_return std::exchange(camera_end_, std::nullopt);
    co_return co_await camera_send_tick(at);
}

asio::awaitable<Outcome> Session::camera_send_tick(Instant at) {
    camera_send_->expire(at);
    // Two levels of emptiness: no value means nothing changed, while a value holding a null
    // pointer means that the camera was switched off.
    auto update = in_.camera_updates ? in_.camera_updates->take() : std::nullopt;
    if (update) {
        invalidate_camera();
        // The old camera loses its waker before it is replaced, so that its late frames no longer
        // wake the loop.
        if (camera_) camera_->frames.set_waker({});
        camera_ = std::move(*update);
        if (camera_) {
            camera_send_->set_camera(camera_->settings, at);
            camera_->target_bitrate = camera_send_->rate();
            // A frame wakes the loop's wait at once.
            camera_->frames.set_waker([wake = frame_wake_] { wake->wake(); });
        }
    }
    // update still counts as set after its pointer was moved out. The old announcement is
    // withdrawn here, and if video is allowed, the block below announces the new camera in the
    // same tick.
    if (update || camera_changed_) {
        camera_changed_ = false;
        camera_send_->set_camera(std::nullopt, at);
        if (camera_announced_) {
            camera_announced_ = false;
            const json::value withdraw = video::VideoSend::withdraw_message(audio_ssrc_);
            Outcome failed = co_await send(withdraw);
            if (failed) co_return failed;
        }
    }
    if (!camera_) co_return std::nullopt;
    if (video_allowed()) {
        if (auto rate = camera_send_->tick_rate(at)) camera_->target_bitrate = *rate;
        // The announcement goes out first, then the channel is emptied, and only then is send
        // raised. Frames made before the viewers knew of the stream are thus not sent, and the
        // flow starts with the keyframe that invalidate_camera requested.
        if (!camera_announced_) {
            const json::value announce =
                video::VideoSend::announce_message(audio_ssrc_, video_ssrc_, rtx_ssrc_, camera_->settings);
            Outcome failed = co_await send(announce);
            if (failed) co_return failed;
            camera_send_->set_camera(std::nullopt, at);
            invalidate_camera();
            camera_->send = true;
            camera_announced_ = true;
        }
    } else if (camera_announced_) {
        // Video is only suspended here, for example during a DAVE transition, so no withdrawal is
        // sent. Once video_allowed is true again, the branch above repeats the announcement.
        camera_announced_ = false;
        camera_send_->set_camera(std::nullopt, at);
        invalidate_camera();
    }
    co_return std::nullopt;
}

// The body, in this file's own namespace with the types its frame holds.
asio::awaitable<std::optional<std::string>> run_session_here(SessionInputs inputs) {
    // The Session lives in this coroutine's frame, so its destructor closes the sockets and wipes
    // the credentials even if the coroutine is destroyed in the middle of a call.
    Session session(std::move(inputs));
    co_return co_await session.run();
}

}  // namespace

asio::awaitable<std::optional<std::string>> run_session(SessionInputs inputs) {
    return run_session_here(std::move(inputs));
}

}  // namespace voice::transport
