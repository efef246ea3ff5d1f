#pragma once
// Decodes a whole Ogg Opus file in memory (a soundboard clip) to 48 kHz f32.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace voice::ogg_opus {

struct Sound {
    uint16_t channels = 0;       // 1 or 2
    std::vector<float> samples;  // interleaved when stereo
};

// Packets of the first logical bitstream, in order. Lacing lengths are cut at
// the end of the input; a packet still open when the pages end is dropped.
std::vector<std::vector<uint8_t>> read_packets(std::span<const uint8_t> bytes);

// Nothing for anything but a mono or stereo Opus stream that decodes cleanly.
// Decoding stops after the packet that passes 30 s per channel.
std::optional<Sound> decode_ogg_opus(std::span<const uint8_t> bytes);

}  // namespace voice::ogg_opus
