/*
 * Turns one Annex-B access unit into RTP packets that share a timestamp and have consecutive
 * sequence numbers. The NAL units are located and checked first; then each one that fits is sent
 * whole and each larger one is cut into FU-A fragments. The marker bit goes on the last packet of
 * the frame alone.
 */
#include "voice/video/packetize.hpp"

#include "voice/video/annex_b.hpp"

namespace voice::video {
namespace {

// Leaves room for the two FU-A bytes, so a full fragment fills a packet exactly.
constexpr size_t kFragmentBytes = kMaxPacketPayload - 2;
constexpr const char* kNotAnnexB = "H264 frame is not Annex-B";
constexpr const char* kTooManyFragments = "H264 frame exceeds fragment limit";

}  // namespace

// Writes the fields in network byte order. 0x80 is RTP version 2 with no padding, extension or
// contributing sources. The marker shares a byte with the payload type, which must therefore stay
// below 128: type 102 with the marker gives 0xE6.
std::array<uint8_t, 12> rtp_header(uint8_t payload_type, bool marker, uint16_t seq, uint32_t timestamp, uint32_t ssrc) {
    return {0x80,
            static_cast<uint8_t>((marker ? 0x80 : 0) | payload_type),
            static_cast<uint8_t>(seq >> 8),
            static_cast<uint8_t>(seq),
            static_cast<uint8_t>(timestamp >> 24),
            static_cast<uint8_t>(timestamp >> 16),
            static_cast<uint8_t>(timestamp >> 8),
            static_cast<uint8_t>(timestamp),
            static_cast<uint8_t>(ssrc >> 24),
            static_cast<uint8_t>(ssrc >> 16),
            static_cast<uint8_t>(ssrc >> 8),
            static_cast<uint8_t>(ssrc)};
}

std::expected<std::vector<Packet>, const char*> packetize(std::span<const uint8_t> access_unit, uint16_t& sequence,
                                                           uint32_t timestamp, uint32_t ssrc) {
    if (access_unit.size() > kMaxSendAccessUnit) return std::unexpected("DAVE H264 frame exceeds the sharing limit");
    if (access_unit.size() < 3) return std::unexpected(kNotAnnexB);
    const NalUnits nals = split_annex_b(access_unit);
    if (nals.error) return std::unexpected(*nals.error == AnnexBError::too_many ? kTooManyFragments : kNotAnnexB);
    // Checked for the whole frame before the first sequence number is used.
    for (const auto& nal : nals.units) {
        if (nal.begin == nal.end) return std::unexpected("H264 frame contains an empty NAL unit");
    }
    std::vector<Packet> packets;
    const auto add = [&](std::vector<uint8_t> payload, bool marker) -> bool {
        // The limit counts packets across all NAL units of the frame, not per unit.
        if (packets.size() >= kMaxPacketsPerFrame) return false;
        packets.push_back({std::move(payload), rtp_header(kVideoPayloadType, marker, sequence++, timestamp, ssrc)});
        return true;
    };
    for (size_t k = 0; k < nals.units.size(); ++k) {
        const bool last_nal = k + 1 == nals.units.size();
        const auto nal = access_unit.subspan(nals.units[k].begin, nals.units[k].end - nals.units[k].begin);
        if (nal.size() <= kMaxPacketPayload) {
            if (!add({nal.begin(), nal.end()}, last_nal)) return std::unexpected(kTooManyFragments);
            continue;
        }
        // Keeps the top three bits of the NAL header and puts type 28, FU-A, in the rest: 0x65
        // becomes 0x7C.
        const auto indicator = static_cast<uint8_t>((nal[0] & 0xE0) | 28);
        const auto type = static_cast<uint8_t>(nal[0] & 0x1F);
        // Starts at 1 because the NAL header byte is not sent itself; the receiver rebuilds it
        // from the indicator and the type.
        for (size_t at = 1; at < nal.size(); at += kFragmentBytes) {
            const size_t size = std::min(kFragmentBytes, nal.size() - at);
            const bool final_fragment = at + size == nal.size();
            std::vector<uint8_t> payload;
            payload.reserve(2 + size);
            payload.push_back(indicator);
            // For type 5 the first fragment carries 0x85, middle ones 0x05 and the last 0x45.
            // Start and end never meet in one fragment, since a NAL unit that gets here is too
            // long for a single one.
            payload.push_back(static_cast<uint8_t>(type | (at == 1 ? 0x80 : 0) | (final_fragment ? 0x40 : 0)));
            payload.insert(payload.end(), nal.begin() + static_cast<long>(at), nal.begin() + static_cast<long>(at + size));
            if (!add(std::move(payload), last_nal && final_fragment)) return std::unexpected(kTooManyFragments);
        }
    }
    if (packets.empty()) return std::unexpected("H264 frame has no NAL units");
    return packets;
}

}  // namespace voice::video
