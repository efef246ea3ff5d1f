#pragma once
// The microphone's Opus encoder: 48 kHz stereo, music, full band, no DTX.

#include <expected>
#include <memory>
#include <string_view>

struct OpusEncoder;

namespace voice::transport {

struct EncoderFree {
    void operator()(OpusEncoder* encoder) const;
};
using Encoder = std::unique_ptr<OpusEncoder, EncoderFree>;

inline constexpr int kEncoderChannels = 2;

std::expected<Encoder, std::string_view> opus_encoder();
// OPUS_SET_BITRATE; false when libopus refuses it.
bool set_bitrate(OpusEncoder* encoder, int bits_per_second);

}  // namespace voice::transport
