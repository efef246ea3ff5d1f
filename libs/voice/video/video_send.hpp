#pragma once
// The send side of the own video, as the voice session drives it for the
// camera and the stream session for a screen share: encoded frames are
// SPS-normalised, end-to-end encrypted, packetised and paced; NACKs are
// answered from the history as RTX packets; keyframe requests, stalls and
// the rate controller decide what the encoder is asked for. Sending goes
// through a small interface of the session, with the failure texts the
// session gives.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "voice/video/pacer.hpp"
#include "voice/video/rate.hpp"
#include "voice/video/screen_settings.hpp"

namespace voice::video {

inline constexpr uint64_t kMaxCameraFrame = 2'097'152;
inline constexpr uint32_t kMaxCameraRate = 20'000'000;

class RtpSender {
public:
    virtual ~RtpSender() = default;
    // Seals and sends one RTP packet; failures are counted by the session under `what`.
    virtual bool send_rtp(const Packet& packet, std::string_view what) = 0;
};

// What a session calls the sends that fail for too long: the text that ends it.
struct SendTexts {
    std::string_view media;           // a paced packet of a frame
    std::string_view retransmission;  // an RTX repair
};

// End-to-end encryption of one access unit (passthrough gives it back); an
// empty result: the unit cannot be encrypted, and is dropped.
using EncryptH264 = std::function<std::expected<std::vector<uint8_t>, std::string>(std::span<const uint8_t>)>;

class VideoSend {
public:
    VideoSend(RtpSender& sender, SendTexts texts, uint32_t video_ssrc, uint32_t rtx_ssrc, uint16_t sequence,
              uint16_t rtx_sequence, Instant now);

    // A new camera or share (or none): queue and history go, the next frame must be a keyframe.
    void set_camera(const std::optional<screen::Settings>& settings, Instant now);

    enum class Intake { queued, dropped };
    // One encoded frame; `ready` says the video is announced and media may
    // flow. An error ends the session.
    std::expected<Intake, std::string> frame(std::span<const uint8_t> access_unit, bool keyframe, uint32_t timestamp,
                                             bool ready, const EncryptH264& encrypt, Instant now);
    // Top of the loop: empties everything when media may not flow, and drops
    // a queue from which no packet left for 500 ms (true: the encoder should
    // send a keyframe).
    bool check_queue(bool ready, Instant now);
    // Pacer wake-up: one repair when affordable, then the packets due.
    void wake(Instant now);

    // Drops sent packets too old to repair.
    void expire(Instant now) { history_.expire(now); }

    // Repairs what the history still holds; true when a keyframe is wanted instead.
    bool receive_nack(std::span<const uint16_t> lost, Instant now);
    void receive_pli(Instant now);
    void receive_loss(uint8_t fraction_lost) { rate_.loss_reported(fraction_lost); }
    void receive_estimate(uint32_t remb) { rate_.estimate_arrived(remb); }
    std::optional<uint32_t> tick_rate(Instant now) { return rate_.tick(now); }

    // A keyframe was asked for since the last call.
    bool take_keyframe_request() { return std::exchange(keyframe_request_, false); }
    bool keyframe_needed() const { return keyframe_needed_; }
    bool has_work() const { return !pacer_.empty() || !history_.requests_empty(); }
    Instant wake_at() const { return pacer_.wake_at(); }
    uint32_t rate() const { return rate_.current(); }

    // The video messages (op 12) announcing and withdrawing the camera.
    static boost::json::value announce_message(uint32_t audio_ssrc, uint32_t video_ssrc, uint32_t rtx_ssrc,
                                               const screen::Settings& settings);
    static boost::json::value withdraw_message(uint32_t audio_ssrc);

private:
    void clear(Instant now);
    void request_keyframe(Instant now);

    RtpSender& sender_;
    SendTexts texts_;
    uint32_t video_ssrc_;
    uint32_t rtx_ssrc_;
    uint16_t sequence_;
    uint16_t rtx_sequence_;
    Pacer pacer_;
    History history_;
    Rate rate_;
    bool keyframe_needed_ = true;
    bool last_queued_keyframe_ = false;
    bool keyframe_request_ = false;
    std::optional<Instant> last_keyframe_request_;
};

}  // namespace voice::video
