#pragma once
// The receive-side registry of a call's (or a watched stream's) remote video
// sources: maps RTP packets to their source, reorders and depacketises them
// (single NAL, STAP-A, FU-A) into Annex-B access units, gates non-key frames
// until a keyframe, and collects keyframe requests and NACKs.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voice/dave/dave.hpp"
#include "voice/video/decoder.hpp"
#include "voice/video/reorder.hpp"

namespace voice::video_codec {

// True when any NAL unit of the access unit is an IDR slice.
inline bool is_keyframe(std::span<const uint8_t> access_unit) { return dave::h264_contains_idr(access_unit); }

}  // namespace voice::video_codec

namespace voice::video_receive {

inline constexpr size_t kMaxSources = 16;
inline constexpr size_t kMaxRtxPairs = 16;
inline constexpr uint8_t kVideoPayloadType = 101;
inline constexpr uint8_t kRtxPayloadType = 102;

struct Frame {
    std::vector<uint8_t> access_unit;  // Annex-B
    uint64_t user = 0;
    uint32_t ssrc = 0;
    uint32_t timestamp = 0;
};

// Depacketisation state of one source.
struct Assembly {
    std::vector<uint8_t> buffer;
    std::optional<uint16_t> expected_seq;
    uint32_t frame_timestamp = 0;
    bool timestamp_known = false;
    bool in_fragment = false;
    bool corrupt = false;
    bool needs_keyframe = false;
};

struct Source {
    uint64_t user = 0;
    uint32_t ssrc = 0;
    reorder::Reorder reorder;
    Assembly assembly;
    std::optional<Instant> last_keyframe_request;
    uint16_t newest_seq = 0;
    std::optional<Instant> last_media_arrival;
};

// Picture loss indication (RFC 4585) asking `media_ssrc` for a keyframe.
std::vector<uint8_t> pli_packet(uint32_t local_ssrc, uint32_t media_ssrc);

class Receivers final : public dave::VideoReceivers {
public:
    std::expected<void, std::string> announce(uint64_t user, uint32_t ssrc);
    std::expected<void, std::string> announce_rtx(uint32_t media_ssrc, uint32_t rtx_ssrc);
    void retain_user_sources(uint64_t user, std::span<const uint32_t> ssrcs);
    void remove(uint64_t user);
    void require_keyframe(uint64_t user) override;
    void require_all_keyframes();
    void absorb(KeyframeRequests& requests);
    bool accept(uint64_t user, bool keyframe) override;

    std::optional<Frame> push_timed(uint32_t ssrc, uint16_t seq, uint32_t timestamp, bool marker,
                                    std::span<const uint8_t> payload, Instant now);
    // A retransmission packet: its first two payload bytes name the repaired
    // packet. Dropped (none) when too short or from an unknown RTX SSRC.
    std::optional<Frame> push_rtx(uint32_t rtx_ssrc, uint32_t timestamp, bool marker, std::span<const uint8_t> payload,
                                  Instant now);
    std::optional<Frame> assemble(Instant now);

    std::vector<uint32_t> keyframe_candidates() const;
    std::vector<uint32_t> due_keyframe_requests(std::span<const uint32_t> candidates, Instant now);
    std::vector<std::vector<uint8_t>> nack_requests(uint32_t local_ssrc, Instant now);

    const std::vector<Source>& sources() const { return sources_; }
    const std::vector<std::pair<uint32_t, uint32_t>>& rtx() const { return rtx_; }
    const std::vector<uint64_t>& keyframe_waits() const { return keyframe_waits_; }
    bool has_source(uint64_t user) const;
    // Media SSRC of a retransmission SSRC.
    std::optional<uint32_t> media_of_rtx(uint32_t rtx_ssrc) const;

    uint64_t unknown_packets = 0;
    uint64_t keyframe_needs = 0;
    uint64_t frames_assembled = 0;
    uint64_t packets_repaired = 0;
    uint64_t empty_packets = 0;

private:
    Source* find(uint32_t ssrc);
    std::optional<Frame> assemble_source(Source& source, Instant now);
    void drop_rtx_without_source();

    std::vector<Source> sources_;
    std::vector<std::pair<uint32_t, uint32_t>> rtx_;  // (retransmission, media)
    std::vector<uint64_t> keyframe_waits_;
};

// Keeps the decoder's users to those that still own a source.
inline void retain(Decoding& decoding, const Receivers& receivers) {
    decoding.retain([&](uint64_t user) { return receivers.has_source(user); });
}

}  // namespace voice::video_receive
