/*
 * Turns the video packets of a call into decoder input, with at most one decoder per user.
 * announce sets up a user's sources and decoder; receive_packet counts each packet, assembles
 * frames and passes them to handle_frame, which decrypts, gates and offers them. tick collects
 * frames that became ready, then sends NACKs, keyframe requests and reports. Receivers holds the
 * keyframe state that these steps share, while synced_ssrc records which source a decoder last got
 * a keyframe from.
 */
#include "voice/video/camera_receive.hpp"

#include <algorithm>
#include <utility>

namespace voice::video_receive {
namespace {

using namespace std::chrono_literals;

constexpr auto kReportEvery = 1s;

}  // namespace

// The first report is due at once, so it goes out on the first tick that finds a source. The
// session is kept by reference and must outlive this object.
CameraReceive::CameraReceive(CameraSession& session, uint32_t own_audio_ssrc, uint32_t own_video_ssrc, Instant now,
                             DecoderEnvironment environment)
    : session_(session), own_audio_ssrc_(own_audio_ssrc), own_video_ssrc_(own_video_ssrc),
      environment_(std::move(environment)), reports_(now), next_report_(now) {}

// Takes the user's full list of sources, not a change to it: a list with no acceptable source
// removes the user and the decoder. A repeated announcement keeps the existing decoder and feed.
bool CameraReceive::announce(uint64_t user, std::span<const CameraSource> sources) {
    std::vector<uint32_t> ssrcs;
    for (const auto& source : sources) ssrcs.push_back(source.ssrc);
    receivers_.retain_user_sources(user, ssrcs);
    bool announced = false;
    for (const auto& source : sources) {
        // The call's own streams are never taken as a remote camera.
        if (source.ssrc == own_audio_ssrc_ || source.ssrc == own_video_ssrc_) continue;
        if (!receivers_.announce(user, source.ssrc)) continue;
        announced = true;
        if (source.rtx_ssrc != 0) (void)receivers_.announce_rtx(source.ssrc, source.rtx_ssrc);
    }
    if (!announced) {
        receivers_.remove(user);
        drop_decoder(user);
        return false;
    }
    // Beyond kMaxCameraDecoders the sources are still kept and true is returned, but handle_frame
    // finds no decoder and drops the frames.
    if (!decoders_.contains(user) && decoders_.size() < kMaxCameraDecoders) {
        auto output = session_.add_feed(user);
        if (auto spawned = spawn_decoder(std::move(output), environment_)) {
            decoders_.emplace(user, UserDecoder{std::move(spawned->first), std::move(spawned->second), std::nullopt});
        }
    }
    receivers_.require_keyframe(user);
    return true;
}

// Erasing the entry destroys its Decoding, which closes the queue and lets the decode thread end.
void CameraReceive::drop_decoder(uint64_t user) {
    decoders_.erase(user);
    session_.remove_feed(user);
}

void CameraReceive::remove_user(uint64_t user) {
    receivers_.remove(user);
    drop_decoder(user);
}

void CameraReceive::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The session decides once a tick, after the frames of that moment were
    // handled: frames taken while "off" were received, and lose nothing.
    if (!enabled) receivers_.require_all_keyframes();
    for (auto& [user, decoder] : decoders_) {
        // A decoder that got a keyframe while reception was off stays in step, so no new one is
        // requested. Example: turning off clears synced_ssrc, a keyframe then sets it and the
        // flag, and turning on consumes the flag and moves on.
        if (enabled && std::exchange(decoder.resynced_while_off, false)) continue;
        decoder.resynced_while_off = false;
        decoder.synced_ssrc.reset();
        if (enabled) receivers_.require_keyframe(user);
    }
}

void CameraReceive::receive_packet(uint8_t payload_type, uint32_t ssrc, uint16_t seq, uint32_t timestamp, bool marker,
                                   std::span<const uint8_t> payload, Instant now) {
    std::optional<Frame> frame;
    if (payload_type == kVideoPayloadType) {
        // Unknown sources are counted and dropped before reports_ sees them.
        if (std::none_of(receivers_.sources().begin(), receivers_.sources().end(),
                         [&](const Source& s) { return s.ssrc == ssrc; })) {
            ++receivers_.unknown_packets;
            return;
        }
        reports_.receive(ssrc, seq, timestamp, now);
        frame = receivers_.push_timed(ssrc, seq, timestamp, marker, payload, now);
    } else if (payload_type == kRtxPayloadType) {
        const auto media = receivers_.media_of_rtx(ssrc);
        // A retransmission starts with the original sequence number in two bytes, high byte first:
        // 0x12 0x34 is 4660. Fewer than three bytes would leave no media after it.
        if (!media || payload.size() < 3) return;
        const auto repaired_seq = static_cast<uint16_t>((payload[0] << 8) | payload[1]);
        reports_.receive(*media, repaired_seq, timestamp, now);
        // Pushed under the media source and its original number, so that the packet fills its gap
        // as if it had arrived in the first place.
        frame = receivers_.push_timed(*media, repaired_seq, timestamp, marker, payload.subspan(2), now);
    }
    if (frame) handle_frame(std::move(*frame));
}

void CameraReceive::handle_frame(Frame frame) {
    auto opened = session_.open_frame(receivers_, frame);
    if (!opened) return;
    const bool keyframe = video_codec::is_keyframe(*opened);
    const auto found = decoders_.find(frame.user);
    if (found == decoders_.end()) return;  // no decoder: no picture
    UserDecoder& decoder = found->second;
    // The decoder has no reference pictures from a new source, so a keyframe is required before
    // the gate is asked.
    if (decoder.synced_ssrc != frame.ssrc) receivers_.require_keyframe(frame.user);
    const bool accepted = receivers_.accept(frame.user, keyframe);
    // A frame the gate refuses is still offered when this decoder is in step with the source and
    // has produced pictures, so the picture keeps moving while a keyframe is awaited.
    const bool synced = decoder.synced_ssrc == frame.ssrc && decoder.decoding.counters().decoded.load() > 0;
    if (!accepted && !synced) return;
    const auto offered = decoder.decoding.offer(std::move(*opened), frame.user, keyframe);
    // Covers both a full queue and a stopped decoder. Later frames may refer to the lost one,
    // hence the request.
    if (!offered || !*offered) {
        receivers_.require_keyframe(frame.user);
        return;
    }
    if (keyframe) {
        decoder.synced_ssrc = frame.ssrc;
        decoder.resynced_while_off = !enabled_;
    }
}

void CameraReceive::receive_rtcp(std::span<const uint8_t> compound, Instant now) { reports_.sender_reports(compound, now); }

void CameraReceive::tick(Instant now) {
    if (receivers_.sources().empty()) return;
    while (auto frame = receivers_.assemble(now)) handle_frame(std::move(*frame));
    for (const auto& nack : receivers_.nack_requests(own_audio_ssrc_, now)) session_.send_rtcp(nack, "Camera NACK send failed");
    // Absorbed before the due requests are computed, so what a decode thread asked for can go out
    // in this same tick.
    for (auto& [user, decoder] : decoders_) receivers_.absorb(*decoder.requests);
    for (const uint32_t ssrc : receivers_.due_keyframe_requests(receivers_.keyframe_candidates(), now)) {
        session_.send_rtcp(pli_packet(own_audio_ssrc_, ssrc), "Camera keyframe request failed");
    }
    if (now >= next_report_) {
        std::vector<uint32_t> known;
        for (const auto& source : receivers_.sources()) known.push_back(source.ssrc);
        // Sources that have gone are dropped before the report is built.
        reports_.retain(known);
        session_.send_rtcp(reports_.report(own_audio_ssrc_, now), "Camera reception report failed");
        // Counted from now, not from the missed due time, so a late tick is not followed by a
        // burst of reports.
        next_report_ = now + kReportEvery;
    }
}

}  // namespace voice::video_receive
