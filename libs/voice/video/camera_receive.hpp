#pragma once
// The received cameras of a call, as the voice session drives them: video
// announcements give users sources and decoders, RTP packets are counted and
// assembled, frames are opened (end-to-end decryption), gated and decoded,
// and the media tick sends NACKs, keyframe requests and receiver reports.
// What it needs of the session comes in through small interfaces.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voice/video/decoder.hpp"
#include "voice/video/receive.hpp"
#include "voice/video/receiver_reports.hpp"

namespace voice::video_receive {

inline constexpr size_t kMaxCameraDecoders = 16;

// One announced camera stream of a user.
struct CameraSource {
    uint32_t ssrc = 0;
    uint32_t rtx_ssrc = 0;  // 0: none
};

// What the receive side needs of the session.
class CameraSession {
public:
    virtual ~CameraSession() = default;
    // Seals and sends one RTCP packet; false when the send failed (the
    // session counts the failure under `what`).
    virtual bool send_rtcp(std::span<const uint8_t> packet, const char* what) = 0;
    // End-to-end decryption of a frame (passthrough gives it back); none
    // drops it. A failed decryption asks `receivers` for a keyframe itself.
    virtual std::optional<std::vector<uint8_t>> open_frame(Receivers& receivers, const Frame& frame) = 0;
    // The user's picture slot for the interface (a camera feed), made on the
    // user's first source and dropped with the user.
    virtual std::shared_ptr<Output> add_feed(uint64_t user) = 0;
    virtual void remove_feed(uint64_t user) = 0;
};

class CameraReceive {
public:
    CameraReceive(CameraSession& session, uint32_t own_audio_ssrc, uint32_t own_video_ssrc, Instant now,
                  DecoderEnvironment environment = {});

    // A user's video message: true when the next media-sink request is due now.
    bool announce(uint64_t user, std::span<const CameraSource> sources);
    // A client left.
    void remove_user(uint64_t user);
    // Video reception follows audio: turning it off asks every source for a
    // keyframe; turning it on again asks those whose decoder took none since.
    void set_enabled(bool enabled);

    // One received RTP packet of payload type 101 or 102.
    void receive_packet(uint8_t payload_type, uint32_t ssrc, uint16_t seq, uint32_t timestamp, bool marker,
                        std::span<const uint8_t> payload, Instant now);
    // A decrypted RTCP compound packet.
    void receive_rtcp(std::span<const uint8_t> compound, Instant now);
    // The media tick's housekeeping.
    void tick(Instant now);

    bool has_decoder(uint64_t user) const { return decoders_.contains(user); }
    size_t decoders() const { return decoders_.size(); }
    Receivers& receivers() { return receivers_; }
    video_feedback::ReceiveReports& reports() { return reports_; }

private:
    struct UserDecoder {
        Decoding decoding;
        std::shared_ptr<KeyframeRequests> requests;
        std::optional<uint32_t> synced_ssrc;
        // A keyframe reached the decoder while reception was off: frames kept coming, it is in step.
        bool resynced_while_off = false;
    };

    void handle_frame(Frame frame);
    void drop_decoder(uint64_t user);

    CameraSession& session_;
    uint32_t own_audio_ssrc_;
    uint32_t own_video_ssrc_;
    DecoderEnvironment environment_;
    Receivers receivers_;
    video_feedback::ReceiveReports reports_;
    std::map<uint64_t, UserDecoder> decoders_;
    bool enabled_ = true;
    Instant next_report_;
};

}  // namespace voice::video_receive
