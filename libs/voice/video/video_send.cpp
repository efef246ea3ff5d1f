/*
 * Takes encoded frames through normalisation, encryption and packetisation into a pacer; wake()
 * then sends what is due and remembers it for repairs. Two flags steer the encoder:
 * keyframe_needed_ makes frame() refuse delta frames, and keyframe_request_ is a one-shot ask that
 * the caller collects. Nothing here reads a clock or takes a lock: the caller passes `now` and
 * drives the calls from its loop.
 */
#include "voice/video/video_send.hpp"

#include <algorithm>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "voice/video/sps.hpp"

namespace voice::video {
namespace {

using namespace std::chrono_literals;

constexpr auto kStalled = 500ms;
constexpr auto kKeyframeRequestSpacing = 500ms;
// The rate in force until set_camera() is given settings.
constexpr uint32_t kWatchedRate = 250'000;

// The minimum is taken in 64 bits before narrowing, so the cast cannot wrap: 25,000,000 becomes
// 20,000,000, while 4,000,000 stays.
uint32_t camera_rate(const screen::Settings& settings) {
    return static_cast<uint32_t>(std::min<uint64_t>(settings.bit_rate(), kMaxCameraRate));
}

}  // namespace

// Keeps a reference to the sender and views of the texts, so both must outlive this object.
VideoSend::VideoSend(RtpSender& sender, SendTexts texts, uint32_t video_ssrc, uint32_t rtx_ssrc, uint16_t sequence,
                     uint16_t rtx_sequence, Instant now)
    : sender_(sender), texts_(texts), video_ssrc_(video_ssrc), rtx_ssrc_(rtx_ssrc), sequence_(sequence),
      rtx_sequence_(rtx_sequence), pacer_(now), rate_(kWatchedRate, now) {}

void VideoSend::clear(Instant now) {
    // The loop checks the queue on every pass: an empty one is left as it is.
    if (pacer_.empty() && history_.size() == 0 && history_.requests_empty()) return;
    pacer_.queue({}, now);
    history_ = History{};
}

// Without settings the previous rate stays; with them a fresh Rate replaces the old one, along
// with what it had learned from loss reports and estimates.
void VideoSend::set_camera(const std::optional<screen::Settings>& settings, Instant now) {
    if (settings) rate_ = Rate(camera_rate(*settings), now);
    clear(now);
    keyframe_needed_ = true;
}

std::expected<VideoSend::Intake, std::string> VideoSend::frame(std::span<const uint8_t> access_unit, bool keyframe,
                                                                  uint32_t timestamp, bool ready,
                                                                  const EncryptH264& encrypt, Instant now) {
    // An oversized frame is treated like one that came too early: dropped without an error, so the
    // session goes on. Exactly kMaxCameraFrame bytes still pass. The flag is set directly, outside
    // the spacing of request_keyframe().
    if (!ready || access_unit.size() > kMaxCameraFrame) {
        keyframe_needed_ = true;
        keyframe_request_ = true;
        return Intake::dropped;
    }
    // Dropped without a new request, so a run of delta frames does not ask once per frame.
    if (keyframe_needed_ && !keyframe) return Intake::dropped;
    const auto normalized = video_sps::normalize(access_unit);
    if (!normalized) return std::unexpected(normalized.error());
    // An empty optional from normalize() means the unit is used as it came. Normalising has to
    // read the clear bytes, hence before encryption.
    const auto encrypted = encrypt(*normalized ? std::span<const uint8_t>(**normalized) : access_unit);
    if (!encrypted) return std::unexpected(encrypted.error());
    if (encrypted->empty()) {
        // More NAL units than end-to-end encryption can describe: the frame
        // cannot go out, and the pictures after it need a keyframe.
        keyframe_needed_ = true;
        keyframe_request_ = true;
        return Intake::dropped;
    }
    auto packets = packetize(*encrypted, sequence_, timestamp, video_ssrc_);
    if (!packets) return std::unexpected(std::string(packets.error()));
    pacer_.queue(std::move(*packets), now);
    last_queued_keyframe_ = keyframe;
    return Intake::queued;
}

// Exactly 500 ms without progress counts as stalled. When `ready` is false the result is false
// even if something was cleared, and no keyframe is requested here.
bool VideoSend::check_queue(bool ready, Instant now) {
    if (!ready) {
        clear(now);
        return false;
    }
    // A large frame at a low rate takes longer than this to leave; only a queue
    // from which nothing left for that long is dropped.
    const Instant progress = pacer_.progress_at();
    if (pacer_.empty() || now < progress || now - progress < kStalled) return false;
    clear(now);
    keyframe_needed_ = true;
    keyframe_request_ = true;
    return true;
}

void VideoSend::wake(Instant now) {
    // At most one repair per wake-up, ahead of the media. The pacer is asked for repair budget
    // only when a request is waiting, and repair() may still yield nothing.
    if (!history_.requests_empty() && pacer_.allow_repair(now, rate_.current())) {
        if (auto repair = history_.repair(rtx_ssrc_, rtx_sequence_, now)) sender_.send_rtp(*repair, texts_.retransmission);
    }
    const size_t due = pacer_.next_batch(now, rate_.current());
    for (size_t i = 0; i < due; ++i) {
        Packet packet = pacer_.take();
        const bool sent = sender_.send_rtp(packet, texts_.media);
        // A packet whose send failed is not kept, so a NACK cannot bring it back. The move has to
        // come after the send, which still reads the packet.
        if (sent && rtx_ssrc_ != 0) history_.remember(std::move(packet), now);
    }
    if (pacer_.empty() && last_queued_keyframe_) keyframe_needed_ = false;
}

// Shared by NACK and PLI. The time is stored only for a granted request, so with one at 200 ms,
// those at 250 and 300 ms are swallowed without delaying the next.
void VideoSend::request_keyframe(Instant now) {
    if (last_keyframe_request_ && now >= *last_keyframe_request_ && now - *last_keyframe_request_ < kKeyframeRequestSpacing) {
        return;
    }
    last_keyframe_request_ = now;
    keyframe_request_ = true;
}

// With an RTX SSRC of 0 there are no repairs and any NACK turns into a keyframe request. The
// result is true even when the spacing swallowed that request.
bool VideoSend::receive_nack(std::span<const uint16_t> lost, Instant now) {
    if (rtx_ssrc_ != 0 && !history_.request(lost, now)) return false;
    request_keyframe(now);
    return true;
}

void VideoSend::receive_pli(Instant now) { request_keyframe(now); }

// Announces the same capped rate that set_camera() starts from. Boost.JSON keeps insertion order,
// so the key order here is the order on the wire.
boost::json::value VideoSend::announce_message(uint32_t audio_ssrc, uint32_t video_ssrc, uint32_t rtx_ssrc,
                                                const screen::Settings& settings) {
    boost::json::object stream{{"active", true},
                               {"max_bitrate", camera_rate(settings)},
                               {"max_framerate", settings.fps},
                               {"max_resolution", {{"height", settings.height}, {"type", "fixed"}, {"width", settings.width}}},
                               {"quality", 100},
                               {"rid", "100"},
                               {"rtx_ssrc", rtx_ssrc},
                               {"ssrc", video_ssrc},
                               {"type", "video"}};
    return {{"d",
             {{"audio_ssrc", audio_ssrc},
              {"rtx_ssrc", rtx_ssrc},
              {"streams", boost::json::array{std::move(stream)}},
              {"video_ssrc", video_ssrc}}},
            {"op", 12}};
}

boost::json::value VideoSend::withdraw_message(uint32_t audio_ssrc) {
    return {{"d", {{"audio_ssrc", audio_ssrc}, {"rtx_ssrc", 0}, {"streams", boost::json::array{}}, {"video_ssrc", 0}}},
            {"op", 12}};
}

}  // namespace voice::video
