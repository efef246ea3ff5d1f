/*
 * Runs one stream connection, own or watched, from the signaling handshake to the text that ends
 * it. Two reader coroutines put messages and datagrams into an inbox and wake the loop in
 * Session::run, which handles them, runs a tick every 20 ms and moves pictures and sound. The
 * handshake goes in order: identify, Ready, UDP discovery, protocol selection, transport key, then
 * DAVE. Media flows while media_ready_ and announced_ are both set; fall_back and announce switch
 * between the two phases. An Outcome with a text ends the stream, and code that cannot return one
 * leaves its text in media_end_.
 */
#include "voice/stream/stream_session.hpp"

#include <algorithm>
#include <deque>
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
#include <openssl/rand.h>

#include "voice/stream/stream_audio.hpp"
#include "voice/stream/stream_dave.hpp"
#include "voice/stream/stream_media.hpp"
#include "voice/stream/stream_reports.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/loop_wake.hpp"
#include "voice/transport/signaling_messages.hpp"
#include "voice/transport/signaling_socket.hpp"
#include "voice/transport/udp.hpp"
#include "voice/video/video_send.hpp"
#include "voice/video/playout.hpp"
#include "voice/video/receive.hpp"

namespace voice {

void StreamEvents::report(const StreamEvent& event) {
    // The sink is called under the lock, so events reach it one at a time. After an ended event
    // nothing more is passed on, whoever reports it.
    std::lock_guard lock(mutex_);
    if (ended_) return;
    if (event.kind == StreamEvent::Kind::ended) ended_ = true;
    if (sink_) sink_(event);
}

}  // namespace voice

namespace voice::stream {

namespace asio = boost::asio;
namespace json = boost::json;
using namespace asio::experimental::awaitable_operators;
using boost::system::error_code;
using std::chrono::milliseconds;
using Outcome = std::optional<std::string>;

namespace {

constexpr auto kTick = milliseconds(20);
constexpr auto kConnectBound = std::chrono::seconds(15);
// The long bound covers the whole start, or a new start when participants join before media is
// ready. The 30 s bound covers a later phase in which the stream has lost its readiness.
constexpr auto kStartDeadline = std::chrono::seconds(90);
constexpr auto kPhaseDeadline = std::chrono::seconds(30);
constexpr auto kDiscoveryDeadline = std::chrono::seconds(8);
constexpr auto kDiscoveryResend = std::chrono::seconds(1);
constexpr auto kKeepalive = std::chrono::seconds(5);
constexpr auto kSinkWantsEvery = std::chrono::seconds(5);
constexpr auto kStalledSinkWantsEvery = std::chrono::seconds(1);
constexpr auto kPictureStall = std::chrono::seconds(1);
// One byte more than the largest datagram accepted, 4096. A longer one would be cut to the buffer
// without an error, so a completely filled buffer is the sign that it was too long.
constexpr size_t kReceiveBuffer = 4097;
constexpr uint32_t kWatchRate = 250'000;
constexpr char kRandomFailed[] = "Stream random initialization failed";

// Tells RTCP from RTP by the second byte. RTP keeps the marker bit and payload type there: type
// 101 gives 101 or 229, type 102 gives 102 or 230 and type 120 gives 120 or 248, none of them
// within 192 to 223. A new payload type must stay clear of that range too.
bool is_rtcp(std::span<const uint8_t> datagram) { return datagram.size() >= 2 && datagram[1] >= 192 && datagram[1] <= 223; }

using transport::LoopWake;

// What the readers hand to the loop.
struct Inbox {
    // The queues have no lock. The readers are spawned on the loop's own executor, and this relies
    // on that executor not running them in parallel with the loop.
    std::deque<transport::Incoming> signals;
    std::deque<std::vector<uint8_t>> datagrams;
    // Set by the session's destructor. A reader that resumes afterwards sees it and leaves without
    // waiting for more.
    bool closed = false;
    bool receive_failed = false;
};

// Runs detached and may outlive the session for a moment, so it owns its share of the socket,
// inbox and wake instead of pointing into the session.
asio::awaitable<void> read_signals(std::shared_ptr<transport::SignalingSocket> socket, std::shared_ptr<Inbox> inbox,
                                   std::shared_ptr<LoopWake> wake) {
    for (;;) {
        auto item = co_await socket->receive();
        // Whatever is neither text nor binary is the last item. It is still queued before the
        // reader leaves, because the loop takes the reason for the end from it.
        const bool last = item.kind != transport::Incoming::Kind::text && item.kind != transport::Incoming::Kind::binary;
        inbox->signals.push_back(std::move(item));
        wake->timer->cancel();
        if (last || inbox->closed) co_return;
    }
}

asio::awaitable<void> read_datagrams(std::shared_ptr<asio::ip::udp::socket> udp, std::shared_ptr<Inbox> inbox,
                                     std::shared_ptr<LoopWake> wake) {
    std::vector<uint8_t> buffer(kReceiveBuffer);
    for (;;) {
        error_code error;
        const size_t got = co_await udp->async_receive(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, error));
        if (inbox->closed || error == asio::error::operation_aborted) co_return;
        if (error) {
            // Some receive errors concern a single datagram and the socket goes on working;
            // transport::receive_error_ends draws the line. An error that ends receiving is passed
            // on as a flag, since there is no datagram to queue.
            if (!transport::receive_error_ends(error)) continue;
            inbox->receive_failed = true;
            wake->timer->cancel();
            co_return;
        }
        if (got >= kReceiveBuffer) continue;  // larger than any accepted datagram
        inbox->datagrams.emplace_back(buffer.begin(), buffer.begin() + std::ptrdiff_t(got));
        wake->timer->cancel();
    }
}

template <size_t N>
bool fill_random(std::array<uint8_t, N>& bytes) {
    // RAND_bytes returns 1 on success and nothing else counts. The caller ends the session on
    // failure, so no sequence starts from unfilled bytes.
    return RAND_bytes(bytes.data(), int(N)) == 1;
}

// Is also the sender that VideoSend calls back: pace wakes the pacer, and the pacer hands its
// packets to send_rtp. VideoSend is given a reference to this object, so the session must stay
// where it was built.
class Session final : public video::RtpSender {
public:
    explicit Session(SessionConfig config) : config_(std::move(config)) {}
    ~Session() override;

    asio::awaitable<Outcome> run();
    bool send_rtp(const video::Packet& packet, std::string_view what) override;

private:
    using Clock = std::chrono::steady_clock;

    // Decides the direction for the whole session. An own stream has a worker and sends; a watched
    // one has none and receives.
    bool own() const { return config_.own != nullptr; }
    // The time used for deadlines and media comes from the configured clock. It must not be mixed
    // with Clock::now(), which only the asio timer runs on.
    Clock::time_point session_now() const { return config_.clock->now(); }
    asio::awaitable<Outcome> send(const json::value& message);
    asio::awaitable<Outcome> handle_signal(const transport::Incoming& item, Clock::time_point now);
    asio::awaitable<Outcome> handle_text(const std::string& text, Clock::time_point now);
    asio::awaitable<Outcome> ready(const json::value& d, Clock::time_point now);
    asio::awaitable<Outcome> session_description(const json::value& d, Clock::time_point now);
    asio::awaitable<Outcome> handle_datagram(std::vector<uint8_t> datagram, Clock::time_point now);
    asio::awaitable<Outcome> send_binary(std::span<const uint8_t> frame);
    asio::awaitable<Outcome> carry_out(dave::signalling::Handled handled, Clock::time_point now);
    Outcome clients_connect(const json::value& d, Clock::time_point now);
    Outcome client_disconnect(const json::value& d, Clock::time_point now);
    asio::awaitable<Outcome> settle_readiness(Clock::time_point now);
    // DAVE renegotiates or readiness was lost: the stream is announced again once media is ready.
    void fall_back();
    Outcome announce_sound_source(uint64_t user, const json::value* ssrc, bool required);
    asio::awaitable<Outcome> send_sound(Clock::time_point now);
    void receive_sound(const crypto::Opened& packet, Clock::time_point now);
    void play_sound(Clock::time_point now);
    // A watched stream's reports to its streamer and its watch over stalled pictures.
    void report_reception(Clock::time_point now);
    void watch_pictures(Clock::time_point now);
    asio::awaitable<Outcome> tick(Clock::time_point now);
    asio::awaitable<Outcome> announce(Clock::time_point now);
    Outcome take_frames(Clock::time_point now);
    // The pacer's packets now due; the stream ends when there is no key or socket to send them with.
    Outcome pace(Clock::time_point now);
    // The text that ends the stream when a send finds no transport key or no socket.
    Outcome missing_transport() const;
    void receive_video(crypto::Opened packet, Clock::time_point now);
    // Completed frames wait in the playout for their presentation time.
    void queue_frames(std::optional<video_receive::Frame> frame, Clock::time_point now);
    void show_due_pictures(Clock::time_point now);
    void clear_pictures();
    void take_sender_reports(std::span<const uint8_t> datagram, Clock::time_point now);
    // Watcher feedback: repairs and keyframes asked of the streamer.
    void request_repairs(Clock::time_point now);
    void send_rtcp(std::span<const uint8_t> packet, const char* what);

    SessionConfig config_;
    std::shared_ptr<transport::SignalingSocket> socket_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::shared_ptr<LoopWake> wake_ = std::make_shared<LoopWake>();
    std::shared_ptr<asio::ip::udp::socket> udp_;
    // Passed to the reader of Ready. The separate self_hosted_here_ is what lets a session
    // description leave out end-to-end encryption.
    bool ours_ = false;
    SignalRate rate_;
    Heartbeats heartbeats_;
    bool hello_ = false;
    // The last sequence number seen, from a text message's "seq" or a DAVE step, and sent back
    // with each heartbeat. It is -1 until one arrives.
    int64_t seq_ack_ = -1;
    // When the current phase must be over; none while nothing is being waited for. The tick checks
    // it, and the text it ends with names how far the handshake came.
    std::optional<Clock::time_point> deadline_;
    ReadyInfo ready_;
    bool discovery_pending_ = false;
    bool discovered_ = false;
    Clock::time_point discovery_deadline_{}, discovery_next_{}, keepalive_next_{}, sink_wants_next_{};
    uint32_t keepalive_counter_ = 0;
    std::unique_ptr<crypto::Encryption> key_;
    std::optional<Clock::time_point> key_time_;
    std::optional<dave::Dave> dave_;
    bool self_hosted_here_ = false;
    bool transition_pending_ = false;
    bool media_ready_ = false;
    // The own stream's shared sound.
    std::optional<Soundshare> soundshare_;
    // A watched stream's sound, kept in step with its pictures.
    WatchedSound sound_;
    std::optional<ReceptionReports> reports_;
    Clock::time_point last_picture_change_{};
    uint64_t pictures_seen_ = 0;
    bool stalled_ = false;
    // Whether the stream stands announced at this moment. Only announce sets it, at its very end,
    // and only fall_back clears it.
    bool announced_ = false;
    bool connected_reported_ = false;
    // An own stream counts as connected once a keyframe was queued and the pacer has run empty.
    // The flag holds the first half of that condition and is cleared when the stream stops flowing
    // or its queue is dropped.
    bool keyframe_queued_ = false;
    // The end text of code that has no Outcome to return. The loop reads it after each pass.
    std::optional<std::string> media_end_;
    transport::UdpFailures udp_failures_;
    // The own stream's sending side, built once the SSRCs are known.
    std::unique_ptr<video::VideoSend> send_;
    uint16_t video_seq_ = 0, rtx_seq_ = 0;
    // A watched stream's receiving side.
    video_receive::Receivers receivers_;
    std::optional<video_receive::Decoding> decoding_;
    video_playout::Playout playout_;
    // Filled on the decoder's side and taken over by request_repairs. Set together with decoding_,
    // so whoever uses it must first know that there is a decoder.
    std::shared_ptr<video_receive::KeyframeRequests> decoder_requests_;
};

// The readers are detached and end by themselves: the closed flag and the closed sockets make
// their pending receives return, and they touch only what they share. The worker loses its waker
// and its leave to send, so it does not go on feeding a stream that has ended.
Session::~Session() {
    wake_->end();
    inbox_->closed = true;
    if (config_.own) {
        config_.own->frames.set_waker({});
        config_.own->send = false;
    }
    if (socket_) socket_->shut();
    if (udp_) {
        error_code ignored;
        udp_->close(ignored);
    }
}


asio::awaitable<Outcome> Session::send(const json::value& message) {
    auto sent = co_await transport::send_json(*socket_, message);
    if (!sent) co_return std::string(sent.error());
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::run() {
    const auto channel = dave_channel(config_.ids.server_id);
    if (!channel) co_return channel.error();
    auto executor = co_await asio::this_coro::executor;
    if (config_.output) {
        // The decoder starts before the connection is made, so a viewer without a working decoder
        // ends here and the server never hears of it.
        auto spawned = video_receive::spawn_decoder(config_.output, config_.decoder_environment);
        if (!spawned) co_return spawned.error();
        decoding_.emplace(std::move(spawned->first));
        decoder_requests_ = std::move(spawned->second);
    }
    if (own() && config_.own->settings.share_audio) {
        std::array<uint8_t, 2> audio_sequence{};
        if (!fill_random(audio_sequence)) co_return std::string(kRandomFailed);
        auto soundshare = Soundshare::create(uint16_t(audio_sequence[0] << 8 | audio_sequence[1]));
        if (!soundshare) co_return soundshare.error();
        soundshare_.emplace(std::move(*soundshare));
    }
    std::array<uint8_t, 4> sequences{};
    if (!fill_random(sequences)) co_return std::string(kRandomFailed);
    // Video and repairs number their packets separately, each from a random start built high byte
    // first: bytes 1 and 2 give 1 × 256 + 2 = 258.
    video_seq_ = uint16_t(sequences[0] << 8 | sequences[1]);
    rtx_seq_ = uint16_t(sequences[2] << 8 | sequences[3]);
    // The worker must not send until announce allows it, whatever state an earlier use left it in.
    if (own()) config_.own->send = false;
    ours_ = transport::ours(config_.endpoint);
    self_hosted_here_ = transport::self_hosted_here(config_.endpoint);
    auto tls = transport::tls_connector(config_.extra_root_pem);
    if (!tls) co_return std::string(tls.error());

    asio::steady_timer bound(executor, kConnectBound);
    // Whichever side finishes first cancels the other. Index 1 means that the timer won, so a
    // connection attempt takes 15 s at most.
    auto raced = co_await (transport::connect_signaling(config_.endpoint, *tls) || bound.async_wait(asio::use_awaitable));
    if (raced.index() == 1) co_return std::string(kConnectionTimedOut);
    auto connection = std::move(std::get<0>(raced));
    if (!connection) co_return std::string(kConnectionFailed);
    socket_ = std::move(*connection);
    if (auto failed = co_await send(identify(config_.ids, own()))) co_return failed;
    auto state = dave::Dave::with_identity(config_.ids.user_id, *channel,
                                           config_.identity ? config_.identity : dave::Identity::generate());
    if (!state) co_return state.error();
    // Must be in place before the loop starts, since the message handlers use dave_ without
    // checking it.
    dave_.emplace(std::move(*state));

    wake_->executor = executor;
    wake_->timer = std::make_shared<asio::steady_timer>(executor);
    // Captures the shared wake and not the session, so a waker still held elsewhere does not refer
    // to a destroyed object.
    if (own()) config_.own->frames.set_waker([wake = wake_] { wake->wake(); });
    asio::co_spawn(executor, read_signals(socket_, inbox_, wake_), asio::detached);

    auto next_tick = session_now();
    deadline_ = next_tick + kStartDeadline;
    for (;;) {
        // The loop sleeps until the earliest of the next tick, the pacer's next packet and the
        // next picture. That instant is on the session's clock and is moved to the steady clock
        // for the timer: with the session at 100.000 s and the steady clock at 40.000 s, a wake at
        // 100.020 s becomes 40.020 s.
        auto wake_at = next_tick;
        if (send_ && send_->has_work()) wake_at = std::min(wake_at, send_->wake_at());
        if (auto shown = playout_.deadline(session_now())) wake_at = std::min(wake_at, *shown);
        // The timer runs on the steady clock, the session on its own.
        wake_->timer->expires_at(wake_at - (session_now() - Clock::now()));
        error_code ignored;
        // A reader's cancel only reaches a wait already begun. What arrived while the last pass
        // was still busy is found here instead, and the loop goes on without sleeping.
        if (inbox_->signals.empty() && inbox_->datagrams.empty() && !inbox_->receive_failed) {
            co_await wake_->timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        // One time serves the whole pass, so everything handled in it agrees on what is due.
        const auto now = session_now();
        // Signals go before datagrams: a key or an announcement received in the same pass is in
        // force when the packets are opened.
        while (!inbox_->signals.empty()) {
            auto item = std::move(inbox_->signals.front());
            // Taken out of the queue before the handler runs, because the handler can suspend and
            // let the reader append more. The loop condition then picks up the additions too.
            inbox_->signals.pop_front();
            if (auto ended = co_await handle_signal(item, now)) co_return ended;
        }
        while (!inbox_->datagrams.empty()) {
            auto datagram = std::move(inbox_->datagrams.front());
            inbox_->datagrams.pop_front();
            if (auto ended = co_await handle_datagram(std::move(datagram), now)) co_return ended;
        }
        if (inbox_->receive_failed) co_return std::string(kUdpReceiveFailed);
        if (now >= next_tick) {
            if (auto ended = co_await tick(now)) co_return ended;
            // Missed ticks are skipped, not bunched.
            next_tick += kTick;
            // A small delay keeps the rhythm: a tick due at 100.000 s and run at 100.005 s is
            // followed by one at 100.020 s. Run at 100.070 s, the planned 100.020 s is already
            // past, so the next comes at 100.090 s.
            if (next_tick <= now) next_tick = now + kTick;
        }
        if (decoding_) show_due_pictures(now);
        if (send_) {
            // Due packets go out first because take_frames fetches a new frame only when the pacer
            // has nothing left.
            if (auto ended = pace(now)) co_return ended;
            if (auto ended = take_frames(now)) co_return ended;
            // Viewers can show nothing before a whole keyframe, so an own stream reports itself
            // connected only after one has been paced out. Being alone in the stream can report it
            // earlier, and the flag keeps it to one report.
            if (keyframe_queued_ && !send_->has_work() && !connected_reported_) {
                connected_reported_ = true;
                config_.events->report({StreamEvent::Kind::connected, 0, std::nullopt});
            }
        }
        if (media_end_) co_return media_end_;
    }
}

asio::awaitable<Outcome> Session::handle_signal(const transport::Incoming& item, Clock::time_point now) {
    using Kind = transport::Incoming::Kind;
    // Pings that came in along with an item count too: a text with two pings takes three units of
    // the allowed rate.
    if (!rate_.admit(now, 1 + item.pings)) co_return std::string(kSignalRateExceeded);
    switch (item.kind) {
        case Kind::text: co_return co_await handle_text(item.data, now);
        case Kind::binary: {
            // Without a group to negotiate (no end-to-end encryption on our own server) DAVE frames mean nothing.
            if (dave_->passthrough()) co_return std::nullopt;
            const std::span frame(reinterpret_cast<const uint8_t*>(item.data.data()), item.data.size());
            // The stream is stopped before the message changes the group, so nothing more is sent
            // or shown across the change.
            if (renegotiates_binary(frame)) fall_back();
            co_return co_await carry_out(dave_binary(*dave_, frame), now);
        }
        case Kind::close: co_return std::string(kConnectionClosed);
        case Kind::error:
        case Kind::end: co_return std::string(kConnectionLost);
    }
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::handle_text(const std::string& text, Clock::time_point now) {
    error_code error;
    json::value message = json::parse(text, error);
    if (error) co_return std::string(kInvalidJson);
    // JSON that is not an object has no "op": the reader's own text ends the session.
    const auto op = transport::number(message, "op");
    if (!op) co_return std::string(op.error());
    if (const auto* seq = message.as_object().if_contains("seq"); seq && seq->is_int64()) seq_ack_ = seq->get_int64();
    // A missing "d" becomes a JSON null, and each handler then answers with its own text for the
    // field it misses.
    const auto* found = message.as_object().if_contains("d");
    const json::value d = found ? *found : json::value();
    switch (*op) {
        case 8: {
            auto interval = hello_interval(d);
            if (!interval) co_return interval.error();
            heartbeats_.start(*interval, now);
            hello_ = true;
            break;
        }
        case 2: co_return co_await ready(d, now);
        case 4: co_return co_await session_description(d, now);
        case 6:
            if (auto ping = heartbeats_.acknowledged(d, now)) config_.events->report({StreamEvent::Kind::ping, *ping, std::nullopt});
            break;
        // Read only when there is a mix to play into. Here a bad user id or SSRC ends the stream,
        // while the same fault in the "audio_ssrc" of op 12 is passed over.
        case 5: {
            if (!config_.mix) break;
            const auto user = transport::id(d, "user_id");
            if (!user) co_return std::string(user.error());
            co_return announce_sound_source(*user, d.is_object() ? d.as_object().if_contains("ssrc") : nullptr, true);
        }
        case 11: co_return clients_connect(d, now);
        case 13: co_return client_disconnect(d, now);
        case 12:
            if (decoding_) {
                const auto user = transport::id(d, "user_id");
                // This break leaves the whole case, so the sound part below is skipped as well for
                // the own user or a stranger to the DAVE state. Without a decoder the sound part
                // makes the same checks itself.
                if (!user || *user == config_.ids.user_id || !dave_->contains(*user)) break;
                if (auto announced = announce_video(receivers_, &*decoding_, *user, d); !announced) {
                    co_return announced.error();
                }
                // A source just announced can only be decoded from a keyframe on, so the user's
                // pictures wait for one.
                receivers_.require_keyframe(*user);
            }
            if (config_.mix) {
                const auto user = transport::id(d, "user_id");
                if (!user) break;
                const auto* ssrc = d.is_object() ? d.as_object().if_contains("audio_ssrc") : nullptr;
                if (auto failed = announce_sound_source(*user, ssrc, false)) co_return failed;
            }
            break;
        case 14:
            if (!key_) co_return std::string(kCodecUpdateEarly);
            // An update that names no video codec is accepted; one that names anything but H.264
            // ends the stream, since nothing else was offered.
            if (d.is_object() && d.as_object().contains("video_codec") && !h264_selected(d)) {
                co_return std::string(kUnavailableCodec);
            }
            break;
        case 21:
        case 22:
        case 24:
            if (dave_->passthrough()) break;
            // Ops 21 and 24 interrupt the stream before they are handled. Op 22 only carries out a
            // transition prepared earlier and leaves the announcement alone.
            if (renegotiates_text(*op)) fall_back();
            co_return co_await carry_out(dave_text(*dave_, *op, d), now);
        default: break;
    }
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::ready(const json::value& d, Clock::time_point now) {
    // udp_ is set only after the socket is bound, connected and has sent its first request, so it
    // also marks that a Ready was taken. A second Ready ends the stream.
    if (udp_) co_return std::string(kUnexpectedReady);
    auto read = read_ready(d, own(), ours_);
    if (!read) co_return read.error();
    ready_ = *read;
    auto executor = co_await asio::this_coro::executor;
    auto udp = std::make_shared<asio::ip::udp::socket>(executor);
    error_code error;
    udp->open(ready_.address.is_v6() ? asio::ip::udp::v6() : asio::ip::udp::v4(), error);
    // Bound to the wildcard address of the server's own family, with port 0 so that the system
    // picks a free port.
    if (!error) udp->bind({ready_.address.is_v6() ? asio::ip::address(asio::ip::address_v6::any())
                                                   : asio::ip::address(asio::ip::address_v4::any()),
                           0},
                          error);
    if (error) co_return std::string("Could not bind stream UDP socket");
    enlarge_buffers(udp->native_handle());
    // A connected UDP socket takes datagrams only from this server and lets every later send leave
    // out the address.
    udp->connect({ready_.address, ready_.port}, error);
    if (error) co_return std::string("Could not connect stream UDP socket");
    const auto request = transport::discovery_request(ready_.ssrc);
    udp->send(asio::buffer(request), 0, error);
    if (error) co_return std::string("Stream UDP discovery failed");
    udp_ = std::move(udp);
    // From here on datagrams are read as discovery answers. The tick repeats the request every
    // second, as UDP may lose it, and gives up after 8 s.
    discovery_pending_ = true;
    discovery_deadline_ = now + kDiscoveryDeadline;
    discovery_next_ = now + kDiscoveryResend;
    asio::co_spawn(executor, read_datagrams(udp_, inbox_, wake_), asio::detached);
    if (own()) {
        // Built only now because Ready brings the SSRCs. Until then send_ is null, and the loop
        // skips pacing and frames.
        send_ = std::make_unique<video::VideoSend>(*this, kStreamSendTexts, ready_.own.video, ready_.own.rtx, video_seq_,
                                                   rtx_seq_, now);
        send_->set_camera(config_.own->settings, now);
    }
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::session_description(const json::value& d, Clock::time_point now) {
    // Accepted once, and only after discovery. A second key or one that comes too early ends the
    // stream.
    if (key_ || !udp_ || !discovered_) co_return std::string(kUnexpectedDescription);
    // Only our own server on this machine may leave out end-to-end encryption.
    auto read = read_session_description(d, self_hosted_here_);
    if (!read) co_return read.error();
    key_ = std::make_unique<crypto::Encryption>(read->key);
    // Starts the 500 ms that a lone member waits before it settles alone.
    key_time_ = now;
    if (read->passthrough) {
        // Without end-to-end encryption there is no group to negotiate, so media is ready at once
        // and no key package is sent.
        dave_->set_passthrough(true);
        dave_->set_media_ready();
        co_return std::nullopt;
    }
    auto package = dave_->key_package();
    if (!package) co_return package.error();
    co_return co_await send_binary(*package);
}

asio::awaitable<Outcome> Session::send_binary(std::span<const uint8_t> frame) {
    auto sent = co_await socket_->send(std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()), true);
    if (!sent) co_return std::string(sent.error());
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::carry_out(dave::signalling::Handled handled, Clock::time_point now) {
    namespace steps = dave::signalling;
    // The steps run in the handler's order, and its end reason is returned only after them. A
    // refusal that the server should hear about is therefore still sent before the stream ends. A
    // step that fails stops the rest.
    for (auto& step : handled.steps) {
        Outcome failed;
        if (auto* binary = std::get_if<steps::SendBinary>(&step)) {
            failed = co_await send_binary(binary->frame);
        } else if (auto* ready = std::get_if<steps::SendReadyForTransition>(&step)) {
            failed = co_await send(transport::ready_for_transition(ready->transition_id));
        } else if (auto* invalid = std::get_if<steps::SendInvalidCommitWelcome>(&step)) {
            failed = co_await send(transport::invalid_commit_welcome(invalid->transition_id));
        } else if (auto* deadline = std::get_if<steps::SetNegotiationDeadline>(&step)) {
            deadline_ = now + deadline->from_now;
        } else if (std::holds_alternative<steps::ClearNegotiationDeadline>(step)) {
            deadline_.reset();
        } else if (auto* ack = std::get_if<steps::SetSeqAck>(&step)) {
            seq_ack_ = ack->sequence;
        }
        if (failed) co_return failed;
    }
    co_return handled.end_reason;
}

Outcome Session::clients_connect(const json::value& d, Clock::time_point now) {
    auto users = participant_ids(d);
    if (!users) return users.error();
    // Read before connect, which may change it. A stream already running goes on while the
    // newcomers are added; one that was not ready gets a fresh 90 s. A list without anyone new
    // changes nothing.
    const bool was_ready = dave_->media_ready();
    auto changed = dave_->connect(*users);
    if (!changed) return changed.error();
    if (!*changed) return std::nullopt;
    if (was_ready) {
        dave_->set_media_ready();
    } else {
        deadline_ = now + kStartDeadline;
        fall_back();
    }
    return std::nullopt;
}

Outcome Session::client_disconnect(const json::value& d, Clock::time_point now) {
    auto user = transport::id(d, "user_id");
    if (!user) return std::string(user.error());
    if (decoding_) {
        // The user's sources go first and the decoders after them, since retain keeps what the
        // receivers still know.
        receivers_.remove(*user);
        video_receive::retain(*decoding_, receivers_);
    }
    sound_.remove(*user);
    // Membership and readiness are read before disconnect changes the state, because the choice
    // below depends on how things stood when the user left.
    const bool was_member = dave_->is_group_member(*user);
    const bool was_ready = dave_->media_ready();
    auto changed = dave_->disconnect(*user);
    if (!changed) return changed.error();
    if (!*changed) return std::nullopt;
    // With nobody else left the stream stops and waits alone, without a deadline, for as long as
    // it takes. Someone who returns starts the negotiation again through clients_connect.
    if (dave_->connected_participants().size() <= 1) {
        fall_back();
        if (auto waiting = dave_->enter_sole_member_waiting(); !waiting) return waiting.error();
        deadline_.reset();
    } else if (was_ready) {
        // The group's keys still work until its removal is committed: the stream goes on.
        dave_->set_media_ready();
        deadline_.reset();
    } else if (was_member) {
        // Media was not ready and the group has lost a member, so the negotiation gets 30 s from
        // now. A leaver who never joined the group does not touch the running deadline.
        deadline_ = now + kPhaseDeadline;
        fall_back();
    }
    return std::nullopt;
}

void Session::fall_back() {
    // Safe to call more than once: the messages, the departures and the tick can all ask for it,
    // and only the first call after an announcement has an effect. settle_readiness announces the
    // stream again when media is ready.
    if (!announced_) return;
    announced_ = false;
    invalidate_stream(config_.own.get(), soundshare_ ? &soundshare_->audio() : nullptr);
    if (decoding_) receivers_.require_all_keyframes();
    clear_pictures();
    sound_.reset();
}

// A watched participant's sound source from op 5 ("ssrc", which must be valid) or op 12 ("audio_ssrc", 1 and up).
Outcome Session::announce_sound_source(uint64_t user, const json::value* ssrc, bool required) {
    if (user == config_.ids.user_id || !dave_->contains(user)) return std::nullopt;
    const auto value = ssrc ? transport::as_u32(*ssrc) : std::nullopt;
    if (!value) {
        if (required) return std::string(kInvalidSsrc);
        return std::nullopt;
    }
    // An SSRC of 0 names no source and is ignored, even where a valid value is required.
    if (*value == 0) return std::nullopt;
    if (auto announced = sound_.announce(user, *value); !announced) return std::string(announced.error());
    return std::nullopt;
}

asio::awaitable<Outcome> Session::send_sound(Clock::time_point now) {
    // The step runs even when this is false, because the sound buffer is reset that way and old
    // sound does not pile up for the next announcement.
    const bool sending = media_ready_ && announced_ && config_.own->send.load();
    const auto seal = [this](std::span<const uint8_t> frame) { return dave_->encrypt_opus(frame); };
    auto packet = soundshare_->step(*config_.own, sending, ready_.ssrc, seal, now);
    if (!packet) co_return packet.error();
    if (!*packet) co_return std::nullopt;
    // The buffer was emptied since the last speaking message, so a new one goes ahead of the
    // packet. Building it marks the sound as announced.
    if ((*packet)->speaking) {
        if (auto failed = co_await send(*soundshare_announcement(&soundshare_->audio(), ready_.ssrc))) co_return failed;
    }
    if (auto missing = missing_transport()) co_return missing;
    auto sealed = key_->seal_soundshare((*packet)->header, (*packet)->payload);
    if (!sealed) co_return std::string(sealed.error());
    error_code error;
    udp_->send(asio::buffer(*sealed), 0, error);
    if (auto ended = udp_failures_.record(!error, now, "Stream audio UDP send failed")) co_return std::string(*ended);
    // Only packets that really left are counted. A failed send loses this frame, and udp_failures_
    // decides when failures end the stream.
    if (!error) config_.own->counters.bytes += sealed->size();
    co_return std::nullopt;
}

void Session::receive_sound(const crypto::Opened& packet, Clock::time_point now) {
    if (!config_.mix) return;
    const auto user = sound_.user_of(packet.ssrc);
    // Sound from an unknown source, from someone no longer in the stream or that does not decrypt
    // is dropped without ending anything.
    if (!user || !dave_->contains(*user)) return;
    auto plain = dave_->decrypt(*user, dave::MediaType::audio, packet.payload);
    if (!plain) return;
    sound_.receive(packet.ssrc, packet.sequence, packet.timestamp, std::move(*plain), now);
}

// The watched stream's sound due now goes to the mix.
void Session::play_sound(Clock::time_point now) {
    if (!config_.mix) return;
    // A full channel means the mix is behind: the frame is dropped rather than queued.
    if (auto frame = sound_.tick(media_ready_, now)) config_.mix->push(std::move(*frame));
}

asio::awaitable<Outcome> Session::handle_datagram(std::vector<uint8_t> datagram, Clock::time_point now) {
    if (discovery_pending_) {
        const auto found = transport::discovery(datagram, ready_.ssrc);
        if (!found) co_return std::nullopt;
        // The selection is sent before the flags change. Discovery thus counts as done only once
        // the server has been given the address found, and a session description is refused until
        // then.
        if (auto failed = co_await send(select_protocol(found->address, found->port, own(), decoding_.has_value()))) {
            co_return failed;
        }
        discovery_pending_ = false;
        discovered_ = true;
        keepalive_next_ = now + kKeepalive;
        co_return std::nullopt;
    }
    // Without the transport key nothing can be opened, so packets that arrive early are dropped.
    if (!key_) co_return std::nullopt;
    if (is_rtcp(datagram) && decoding_) {
        take_sender_reports(datagram, now);
        co_return std::nullopt;
    }
    if (is_rtcp(datagram)) {
        // Viewers' feedback counts only while the stream flows.
        if (!send_ || !announced_ || !media_ready_ || !config_.own->send.load()) co_return std::nullopt;
        const auto feedback = key_->feedback(datagram, ready_.own.video);
        if (!feedback) co_return std::nullopt;
        // A true from receive_nack is counted as a request for a keyframe, like a picture loss.
        // The wish itself reaches the worker through take_keyframe_request below.
        if (!feedback->nacked.empty() && send_->receive_nack(feedback->nacked, now)) ++config_.own->counters.keyframe_requests;
        if (feedback->picture_loss) {
            ++config_.own->counters.keyframe_requests;
            send_->receive_pli(now);
        }
        if (feedback->fraction_lost) send_->receive_loss(*feedback->fraction_lost);
        if (feedback->remb) send_->receive_estimate(*feedback->remb);
        if (send_->take_keyframe_request()) config_.own->keyframe_request = true;
        co_return std::nullopt;
    }
    auto opened = key_->open(datagram);
    if (!opened) co_return std::nullopt;
    // Noted before the readiness check, and for sound and video alike: feedback is about the
    // packets that arrived, whether or not their content can be used yet.
    if (decoding_ && opened->transport_sequence) {
        if (!reports_) reports_.emplace(now);
        reports_->transport_sequence(*opened->transport_sequence, now);
    }
    if (!dave_->media_ready()) co_return std::nullopt;
    if (opened->payload_type == kOpusPayloadType) {
        receive_sound(*opened, now);
    } else if (decoding_) {
        receive_video(std::move(*opened), now);
    }
    co_return std::nullopt;
}

void Session::receive_video(crypto::Opened packet, Clock::time_point now) {
    // A repair is unwrapped first, so the reports and the receivers both see it under its media
    // source and original sequence number.
    auto usable = stream_video_packet(receivers_, std::move(packet));
    if (!usable) return;
    if (!reports_) reports_.emplace(now);
    reports_->video_packet(usable->ssrc, usable->sequence, usable->timestamp, now);
    if (config_.received) config_.received->bytes += usable->payload.size();
    queue_frames(receivers_.push_timed(usable->ssrc, usable->sequence, usable->timestamp, usable->marker,
                                       usable->payload, now),
                 now);
}

void Session::take_sender_reports(std::span<const uint8_t> datagram, Clock::time_point now) {
    const auto compound = key_->open_rtcp(datagram);
    if (!compound) return;
    if (!reports_) reports_.emplace(now);
    // A sender report ties an RTP timestamp to the sender's wall clock. The pairs go into the
    // clock that sound and pictures share, which keeps the two in step.
    for (const auto& report : reports_->sender_reports(*compound, now))
        sound_.sync().sender_report({report.ntp, report.ssrc, report.rtp_timestamp}, now);
}

void Session::queue_frames(std::optional<video_receive::Frame> frame, Clock::time_point now) {
    const size_t not_shown = receive_stream_video(receivers_, playout_, sound_.sync(), *dave_, std::move(frame), now);
    config_.output->stats().dropped_frames.fetch_add(not_shown);
}

void Session::show_due_pictures(Clock::time_point now) {
    // While the stream is not ready to show, waiting pictures are dropped and not kept, so none
    // from before an interruption appears after it.
    if (!announced_ || !media_ready_ || !key_) {
        clear_pictures();
        return;
    }
    playout_.set_lead_from_decode_peak(decoding_->counters().decode_peak_us.load());
    // Takes out everything due by now. Nothing due ends the loop; a picture that is too late is
    // counted, its user's pictures wait for a keyframe, and the loop goes on with the next.
    for (;;) {
        auto popped = playout_.pop_timed(now);
        if (std::holds_alternative<std::monostate>(popped)) return;
        if (const auto* late = std::get_if<video_playout::Dropped>(&popped)) {
            config_.output->stats().dropped_frames.fetch_add(1);
            receivers_.require_keyframe(late->user);
            continue;
        }
        auto& picture = std::get<video_playout::Ready>(popped);
        if (!dave_->passthrough() && !dave_->contains(picture.user)) {
            clear_pictures();
            return;
        }
        const uint64_t user = picture.user;
        // There are two ways to fail: an error ends the stream through media_end_, while a false
        // only means that the decoder did not take this picture.
        auto offered = decoding_->offer(std::move(picture.access_unit), user, picture.keyframe);
        if (!offered) {
            media_end_ = offered.error();
            return;
        }
        if (!*offered) {
            config_.output->stats().dropped_frames.fetch_add(1);
            playout_.clear();
            receivers_.require_keyframe(user);
            return;
        }
        if (config_.received) ++config_.received->frames;
    }
}

// Pictures not yet shown are dropped, and each source starts again with a keyframe.
void Session::clear_pictures() {
    // The size is read before clear, which empties the queue. The output is touched only after
    // clear returns true, as an own stream also comes through here from fall_back.
    const auto queued = playout_.size();
    if (!playout_.clear()) return;
    config_.output->stats().dropped_frames.fetch_add(queued);
    receivers_.require_all_keyframes();
}

void Session::request_repairs(Clock::time_point now) {
    if (!decoding_ || !key_ || receivers_.sources().empty()) return;
    // Frames can also become ready through time alone, without a new packet, so the receivers are
    // asked on every tick before repairs are worked out.
    queue_frames(receivers_.assemble(now), now);
    for (const auto& nack : receivers_.nack_requests(ready_.ssrc, now)) send_rtcp(nack, "Stream NACK send failed");
    // The decoder's wishes join those of the receivers first; then one place decides which
    // keyframe requests are due.
    receivers_.absorb(*decoder_requests_);
    for (const uint32_t ssrc : receivers_.due_keyframe_requests(receivers_.keyframe_candidates(), now)) {
        send_rtcp(video_receive::pli_packet(ready_.ssrc, ssrc), "Stream RTCP send failed");
        if (config_.received) ++config_.received->keyframe_requests;
    }
}

void Session::report_reception(Clock::time_point now) {
    if (!reports_) return;
    std::vector<uint32_t> known;
    // Only sources still announced are reported; one that was removed drops out of the next
    // report.
    for (const auto& source : receivers_.sources()) known.push_back(source.ssrc);
    const auto due = reports_->due(ready_.ssrc, known, now);
    if (due.receiver_reports.empty() && due.transport_feedback.empty()) return;
    if (auto missing = missing_transport()) {
        if (!media_end_) media_end_ = std::move(missing);
        return;
    }
    for (const auto& packet : due.receiver_reports) send_rtcp(packet, "Stream reception report failed");
    for (const auto& packet : due.transport_feedback) send_rtcp(packet, "Stream transport feedback failed");
}

void Session::watch_pictures(Clock::time_point now) {
    const auto& shown = config_.output->stats();
    const uint64_t pictures = shown.decoded_pictures.load();
    if (config_.received) {
        // The decoder's side of the statistics: the picture size, its drops and which decoder works.
        auto& received = *config_.received;
        // The size last: a reader that sees it sees the rest of this pass.
        received.implementation = shown.decoder_openh264.load() ? stats::kOpenH264Implementation : uint8_t(0);
        received.dropped = shown.dropped_frames.load();
        received.width = shown.width.load();
        received.height = shown.height.load();
    }
    if (pictures != pictures_seen_) {
        pictures_seen_ = pictures;
        last_picture_change_ = now;
    }
    // A stall means that there are sources but no new picture for a full second: with the last at
    // 10.0 s, the tick at 11.0 s finds one. A new picture, or the loss of all sources, ends it.
    if (receivers_.sources().empty() || now - last_picture_change_ < kPictureStall) {
        stalled_ = false;
        return;
    }
    // No new picture for a second: every source starts again from a keyframe, and the wishes go out more often.
    if (!stalled_) {
        // Done on the first tick of a stall only. The next wishes are brought forward to at most 1
        // s from now: due at 14.0 s, they move to 12.0 s when the stall is found at 11.0 s.
        receivers_.require_all_keyframes();
        sink_wants_next_ = std::min(sink_wants_next_, now + kStalledSinkWantsEvery);
    }
    stalled_ = true;
}

void Session::send_rtcp(std::span<const uint8_t> packet, const char* what) {
    // The first 8 bytes, the RTCP header and the sender's SSRC, are given to seal as the header
    // and the rest as the payload. A 12-byte PLI is split into 8 and 4.
    if (!udp_ || !key_ || packet.size() < 8) return;
    auto sealed = key_->seal(packet.first(8), packet.subspan(8));
    if (!sealed) {
        if (!media_end_) media_end_ = std::string(sealed.error());
        return;
    }
    error_code error;
    udp_->send(asio::buffer(*sealed), 0, error);
    // Only the first end text is kept, so the stream ends with the cause and not with a failure
    // that followed from it.
    if (auto ended = udp_failures_.record(!error, session_now(), what); ended && !media_end_) media_end_ = std::string(*ended);
}

asio::awaitable<Outcome> Session::tick(Clock::time_point now) {
    // Checked before anything is sent, so an overdue handshake ends with the text for the stage it
    // is stuck in.
    if (deadline_ && now >= *deadline_) {
        co_return std::string(stuck_text({hello_, udp_ != nullptr, key_ != nullptr, transition_pending_}));
    }
    if (discovery_pending_) {
        if (now >= discovery_deadline_) co_return std::string(kDiscoveryTimedOut);
        if (now >= discovery_next_) {
            error_code ignored;
            udp_->send(asio::buffer(transport::discovery_request(ready_.ssrc)), 0, ignored);
            discovery_next_ = now + kDiscoveryResend;
        }
    } else if (udp_ && now >= keepalive_next_) {
        error_code error;
        udp_->send(asio::buffer(transport::keepalive(keepalive_counter_)), 0, error);
        if (auto ended = udp_failures_.record(!error, now, "Voice UDP keepalive failed")) co_return std::string(*ended);
        keepalive_next_ = now + kKeepalive;
    }
    auto beat = heartbeats_.due(now);
    if (!beat) co_return beat.error();
    if (*beat) {
        if (auto failed = co_await send(heartbeat(**beat, seq_ack_))) co_return failed;
        // Noted only after the heartbeat has gone out; the answer in op 6 is matched against it
        // and gives the ping.
        heartbeats_.sent(**beat, now);
    }
    // Comes before the media steps because it sets media_ready_ and may announce the stream or
    // fall back, and the steps below act on both.
    if (auto failed = co_await settle_readiness(now)) co_return failed;
    // Before the sink wishes, which choose their interval of 1 s or 5 s by the stall found here.
    if (decoding_) watch_pictures(now);
    if (announced_ && decoding_) {
        request_repairs(now);
        if (media_ready_) report_reception(now);
        if (now >= sink_wants_next_ && media_ready_) {
            if (auto failed = co_await send(media_sink_wants())) co_return failed;
            sink_wants_next_ = now + (stalled_ ? kStalledSinkWantsEvery : kSinkWantsEvery);
        }
    }
    if (announced_ && send_) {
        if (auto target = send_->tick_rate(now)) config_.own->target_bitrate = *target;
    }
    if (soundshare_ && udp_ && !discovery_pending_) {
        if (auto failed = co_await send_sound(now)) co_return failed;
    }
    play_sound(now);
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::settle_readiness(Clock::time_point now) {
    const auto since_key = [&]() -> std::optional<std::chrono::nanoseconds> {
        if (!key_time_) return std::nullopt;
        return now - *key_time_;
    };
    auto ready = readiness(*dave_, since_key(), discovered_);
    if (ready.enter_waiting) {
        if (auto waiting = dave_->enter_sole_member_waiting(); !waiting) co_return waiting.error();
        // Entering the waiting state changes the answer, so it is read again and the stream can
        // settle alone in this same tick.
        ready = readiness(*dave_, since_key(), discovered_);
    }
    transition_pending_ = ready.transition_pending;
    media_ready_ = ready.media;
    if (ready.alone) {
        deadline_.reset();
        if (!connected_reported_) {
            connected_reported_ = true;
            config_.events->report({StreamEvent::Kind::connected, 0, std::nullopt});
        }
    }
    if (ready.media && !announced_) {
        if (auto failed = co_await announce(now)) co_return failed;
    } else if (!ready.media && announced_) {
        fall_back();
    }
    // Covers a stream that has lost its readiness without a deadline of its own. One already
    // running is left as it is, otherwise each tick would push it back.
    if (!ready.alone && !ready.media && !deadline_) deadline_ = now + kPhaseDeadline;
    dave_->expire_keys();
    co_return std::nullopt;
}

asio::awaitable<Outcome> Session::announce(Clock::time_point now) {
    // Clears out what was captured before this announcement, even on the first one. It also turns
    // sending off, so nothing flows while the messages below are under way.
    invalidate_stream(config_.own.get(), soundshare_ ? &soundshare_->audio() : nullptr);
    if (own()) {
        if (auto speaking = soundshare_announcement(soundshare_ ? &soundshare_->audio() : nullptr, ready_.ssrc)) {
            if (auto failed = co_await send(*speaking)) co_return failed;
        }
        if (auto failed = co_await send(own_video(ready_.own, config_.own->settings))) co_return failed;
        // Queued video goes and the next frame must be a keyframe; the rate learnt from the viewers stays.
        send_->set_camera(std::nullopt, now);
        config_.own->target_bitrate = send_->rate();
        config_.own->keyframe_request = true;
        // Set last, after the server has been told of the video and the queue has been cleared.
        // The keyframe is asked for just before, so the first frames sent can be decoded.
        config_.own->send = true;
    } else {
        if (auto failed = co_await send(watch_video(ready_.ssrc))) co_return failed;
        if (auto failed = co_await send(media_sink_wants())) co_return failed;
        sink_wants_next_ = now + kSinkWantsEvery;
        if (!connected_reported_) {
            connected_reported_ = true;
            config_.events->report({StreamEvent::Kind::connected, 0, std::nullopt});
        }
    }
    // Reached only when every message went out. A failed one ends the stream before it counts as
    // announced.
    announced_ = true;
    deadline_.reset();
    co_return std::nullopt;
}

Outcome Session::take_frames(Clock::time_point now) {
    auto& worker = *config_.own;
    // Frames flow only while the stream is announced, media is ready and the worker may send.
    const bool flowing = announced_ && media_ready_ && worker.send.load();
    if (!flowing) keyframe_queued_ = false;
    if (send_->check_queue(flowing, now)) {
        // A frame stuck for 500 ms is dropped with everything queued behind it; a keyframe starts over.
        // A dropped keyframe never left whole: it does not make the stream live.
        keyframe_queued_ = false;
        ++worker.counters.dropped;
        // Emptied up to the number queued at the start, with each frame counted as dropped; the
        // frame that got stuck was counted just above.
        for (size_t queued = worker.frames.queued(); queued > 0 && worker.frames.try_receive(); --queued) {
            ++worker.counters.dropped;
        }
        worker.keyframe_request = true;
    }
    // A new frame is fetched only when the previous one has left entirely. A backlog thus stays in
    // the worker's queue and not in the pacer.
    while (!send_->has_work()) {
        auto frame = worker.frames.try_receive();
        if (!frame) {
            // An empty and closed queue means that the capture is over: the worker's own error
            // ends the stream, or a general text if it left none. Empty but open only means that
            // no frame is ready.
            if (worker.frames.closed()) return worker.error.get().value_or(kCaptureStopped);
            break;
        }
        if (frame->data.size() > kMaxStreamFrameBytes) return std::string(kFrameOverLimit);
        const auto seal = [this](std::span<const uint8_t> unit) { return dave_->encrypt_h264(unit); };
        auto taken = send_->frame(frame->data, frame->keyframe, frame->timestamp, flowing, seal, now);
        if (!taken) return taken.error();
        // A frame that was not taken is lost and counted. Either way the sender may now want a
        // keyframe, so that wish is passed on to the worker below.
        if (*taken == video::VideoSend::Intake::queued) {
            if (frame->keyframe) keyframe_queued_ = true;
            ++worker.counters.frames;
        } else {
            ++worker.counters.dropped;
        }
        if (send_->take_keyframe_request()) worker.keyframe_request = true;
        // Packets that may go at once leave here, which can empty the pacer and let the loop take
        // the next frame in the same pass.
        if (auto ended = pace(now)) return ended;
    }
    return std::nullopt;
}

Outcome Session::pace(Clock::time_point now) {
    if (!send_->has_work() || now < send_->wake_at()) return std::nullopt;
    // Checked before the pacer wakes, so a missing key or socket ends the stream with its own text
    // and does not count as failed sends.
    if (auto missing = missing_transport()) return missing;
    send_->wake(now);
    return std::nullopt;
}

Outcome Session::missing_transport() const {
    if (!key_) return std::string(kMissingTransportKey);
    if (!udp_) return std::string(kMissingUdpSocket);
    return std::nullopt;
}

// Called back by the pacer, which learns from the result whether the packet left. It cannot end
// the stream from here, so the reason goes into media_end_ and the loop acts on it after the pass.
bool Session::send_rtp(const video::Packet& packet, std::string_view what) {
    if (!udp_ || !key_) return false;
    auto sealed = key_->seal(packet.header, packet.payload);
    if (!sealed) {
        if (!media_end_) media_end_ = std::string(sealed.error());
        return false;
    }
    error_code error;
    udp_->send(asio::buffer(*sealed), 0, error);
    if (auto ended = udp_failures_.record(!error, session_now(), what); ended && !media_end_) media_end_ = std::string(*ended);
    if (!error) config_.own->counters.bytes += sealed->size();
    return !error;
}

// The body, in this file's own namespace with the types its frame holds.
asio::awaitable<std::optional<std::string>> run_session_here(SessionConfig config) {
    // The session lives in this coroutine's frame, so its destructor closes the sockets and
    // releases the worker however the run ends.
    Session session(std::move(config));
    co_return co_await session.run();
}

}  // namespace

asio::awaitable<std::optional<std::string>> run_session(SessionConfig config) {
    return run_session_here(std::move(config));
}

}  // namespace voice::stream
