/*
 * Holds the steps of a stream session that need no session of their own: building and checking
 * codec messages, reading video announcements into the receivers, unwrapping repairs, resetting
 * the own stream and moving finished frames into the playout. The functions keep no state; they
 * change the receivers, worker, sound buffer or playout passed in. On the viewer's side a packet
 * goes through stream_video_packet to the receivers, and the frames that these complete go on to
 * receive_stream_video.
 */
#include "voice/stream/stream_media.hpp"

#include <algorithm>

#include <sys/socket.h>

#include <vector>

#include "voice/stream/stream_audio.hpp"
#include "voice/transport/signaling_messages.hpp"

namespace voice::stream {

namespace json = boost::json;

namespace {

// Four entries plus the separate "video_ssrc" make the limit of five sources for one announcement.
constexpr size_t kStreamsEntriesRead = 4;

struct AnnouncedSource {
    uint32_t ssrc = 0;
    std::optional<uint32_t> rtx;
};

// A missing field and an unreadable one both give none; a caller that must tell them apart looks
// for the key itself first.
std::optional<uint32_t> u32_field(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value ? transport::as_u32(*value) : std::nullopt;
}

// A "streams" entry's source: video (or untyped) with an SSRC of 1 or more.
std::optional<AnnouncedSource> stream_entry(const json::value& entry) {
    // An entry that does not fit is skipped by the caller and does not fail the announcement. An
    // unreadable "rtx_ssrc" only leaves the source without repairs.
    const auto* object = entry.if_object();
    if (!object) return std::nullopt;
    if (const auto* type = object->if_contains("type")) {
        const auto* text = type->if_string();
        if (!text || *text != "video") return std::nullopt;
    }
    const auto ssrc = u32_field(*object, "ssrc");
    if (!ssrc || *ssrc == 0) return std::nullopt;
    return AnnouncedSource{*ssrc, u32_field(*object, "rtx_ssrc")};
}

}  // namespace

// The audio payload type here must stay equal to kOpusPayloadType, by which the session tells
// sound from video when packets arrive.
json::array stream_codecs(bool encode, bool decode) {
    return {
        json::object{{"name", "opus"}, {"payload_type", 120}, {"priority", 1000}, {"type", "audio"}},
        json::object{{"decode", decode},
                     {"encode", encode},
                     {"name", "H264"},
                     {"payload_type", 101},
                     {"priority", 1000},
                     {"rtx_payload_type", 102},
                     {"type", "video"}},
    };
}

bool h264_selected(const json::value& d) {
    const auto* object = d.if_object();
    const auto* codec = object ? object->if_contains("video_codec") : nullptr;
    const auto* text = codec ? codec->if_string() : nullptr;
    // The length is fixed first, so the loop stays within the text. "H264" passes because 'H' is
    // lowered to 'h' and the digits are compared as they are.
    if (!text || text->size() != 4) return false;
    static constexpr char kH264[] = "h264";
    for (size_t i = 0; i < 4; ++i) {
        char c = (*text)[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != kH264[i]) return false;
    }
    return true;
}

// Both fields are checked before the receivers are touched, so a message of the wrong shape
// changes nothing. A "streams" list is taken as the user's full set: sources it leaves out are not
// kept. Without the list, a "video_ssrc" adds its source beside the others, and a 0 removes the
// user.
std::expected<void, std::string> announce_video(video_receive::Receivers& receivers, video_receive::Decoding* decoding,
                                                uint64_t user, const json::value& d) {
    const auto* object = d.if_object();
    const json::array* streams = nullptr;
    std::optional<uint32_t> video_ssrc;
    if (object) {
        if (const auto* value = object->if_contains("streams")) {
            streams = value->if_array();
            if (!streams) return std::unexpected(kInvalidStreamAnnouncement);
        }
        if (const auto* value = object->if_contains("video_ssrc")) {
            video_ssrc = transport::as_u32(*value);
            if (!video_ssrc) return std::unexpected(kInvalidVideoSsrc);
        }
    }
    std::vector<AnnouncedSource> sources;
    if (video_ssrc && *video_ssrc != 0) sources.push_back({*video_ssrc, u32_field(*object, "rtx_ssrc")});
    if (streams) {
        // Entries past the fourth are not read: a "video_ssrc" of 10 and six valid entries give 1
        // + 4 = 5 sources.
        for (size_t i = 0; i < std::min(streams->size(), kStreamsEntriesRead); ++i) {
            if (auto source = stream_entry((*streams)[i])) sources.push_back(*source);
        }
        std::vector<uint32_t> kept;
        for (const auto& source : sources) kept.push_back(source.ssrc);
        receivers.retain_user_sources(user, kept);
    } else if (video_ssrc && *video_ssrc == 0) {
        receivers.remove(user);
    }
    for (const auto& source : sources) {
        if (auto announced = receivers.announce(user, source.ssrc); !announced) return announced;
        if (source.rtx) {
            if (auto paired = receivers.announce_rtx(source.ssrc, *source.rtx); !paired) return paired;
        }
    }
    // Comes last because the decoders are matched against the receivers' final set of sources.
    if (decoding) video_receive::retain(*decoding, receivers);
    return {};
}

void enlarge_buffers(int socket) {
    const int receive = kReceiveBufferBytes, send = kSendBufferBytes;
    (void)::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
    (void)::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &send, sizeof send);
}

// Either pointer may be null: a watched stream has no worker, and an own stream without shared
// sound has no buffer. Sending is switched off before the queues are emptied, and it stays off
// until the session announces the stream again.
void invalidate_stream(screen::Worker* worker, StreamAudio* audio) {
    if (audio) audio->reset();
    if (!worker) return;
    worker->send = false;
    ++worker->audio_generation;
    worker->keyframe_request = true;
    // The count is taken once, so a worker that goes on producing cannot keep this loop running;
    // an empty queue ends it early.
    for (size_t queued = worker->frames.queued(); queued > 0 && worker->frames.try_receive(); --queued) {
    }
    for (size_t queued = worker->audio.queued(); queued > 0 && worker->audio.try_receive(); --queued) {
    }
}

// An RTX payload starts with the original sequence number in two bytes, high byte first, and the
// rest is the lost packet's payload. Bytes 0x12 0x34 give sequence 0x1234, and the packet then
// looks as if its media source had sent it. The timestamp and marker stay. At least three bytes
// are needed, so that something remains after the number.
std::optional<crypto::Opened> stream_video_packet(const video_receive::Receivers& receivers, crypto::Opened packet) {
    if (packet.payload_type == video_receive::kVideoPayloadType) return packet;
    if (packet.payload_type != video_receive::kRtxPayloadType) return std::nullopt;
    const auto media = receivers.media_of_rtx(packet.ssrc);
    if (!media || packet.payload.size() < 3) return std::nullopt;
    packet.sequence = uint16_t(packet.payload[0] << 8 | packet.payload[1]);
    packet.payload.erase(packet.payload.begin(), packet.payload.begin() + 2);
    packet.ssrc = *media;
    packet.payload_type = video_receive::kVideoPayloadType;
    return packet;
}

std::optional<json::object> soundshare_announcement(StreamAudio* audio, uint32_t ssrc) {
    if (!audio) return std::nullopt;
    // Marked here, where the message is built, so the caller is expected to send it. A later reset
    // of the buffer makes a new one due.
    audio->set_announced();
    return json::object{{"d", json::object{{"delay", 0}, {"speaking", 2}, {"ssrc", ssrc}}}, {"op", 5}};
}

size_t receive_stream_video(video_receive::Receivers& receivers, video_playout::Playout& playout,
                            stream_sync::Sync& sync, dave::Dave& dave, std::optional<video_receive::Frame> frame,
                            std::chrono::steady_clock::time_point now) {
    size_t not_shown = 0;
    for (; frame; frame = receivers.assemble(now)) {
        // A frame that does not open asks for a keyframe; one the receivers refuse waits for it.
        auto opened = dave::decrypt_video_frame(receivers, dave, frame->user, frame->access_unit, false);
        if (!opened) {
            ++not_shown;
            continue;
        }
        // The schedule call comes before the track is looked up, and the frame takes its
        // presentation time from it.
        const auto at = sync.schedule(frame->user, frame->ssrc, stream_sync::kVideoRate, frame->timestamp, now);
        const auto* track = sync.track(frame->ssrc);
        const bool known = std::ranges::any_of(receivers.sources(), [&](const auto& s) { return s.ssrc == frame->ssrc; });
        // The tests run left to right, so the clock is read only when the track has one, and the
        // frame is moved into the playout only when its source is still known. A true from push
        // means that it was refused.
        const bool refused =
            !known || !track || !track->clock ||
            playout.push(std::move(opened->frame), frame->user, opened->keyframe, frame->ssrc, now,
                         presentation::Timing{track->clock->key.load(), track->clock, at});
        if (refused) {
            ++not_shown;
            receivers.require_keyframe(frame->user);
        }
    }
    return not_shown;
}

}  // namespace voice::stream
