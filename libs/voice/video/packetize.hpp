#pragma once
// One encoded H.264 access unit into RTP packets: single NAL unit packets and
// FU-A fragments of at most 1,166 payload bytes.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace voice::video {

inline constexpr uint8_t kVideoPayloadType = 101;
inline constexpr size_t kMaxPacketPayload = 1166;
inline constexpr size_t kMaxPacketsPerFrame = 2048;
inline constexpr size_t kMaxSendAccessUnit = 2'162'688;

struct Packet {
    std::vector<uint8_t> payload;
    std::array<uint8_t, 12> header{};  // network order

    uint16_t seq() const { return static_cast<uint16_t>((header[2] << 8) | header[3]); }
    bool marker() const { return (header[1] & 0x80) != 0; }
    uint32_t timestamp() const {
        return (uint32_t{header[4]} << 24) | (uint32_t{header[5]} << 16) | (uint32_t{header[6]} << 8) | header[7];
    }
};

std::array<uint8_t, 12> rtp_header(uint8_t payload_type, bool marker, uint16_t seq, uint32_t timestamp, uint32_t ssrc);

// Packets take the counter's value and advance it; on failure the numbers
// taken stay used. Errors are fixed texts.
std::expected<std::vector<Packet>, const char*> packetize(std::span<const uint8_t> access_unit, uint16_t& sequence,
                                                           uint32_t timestamp, uint32_t ssrc);

}  // namespace voice::video
