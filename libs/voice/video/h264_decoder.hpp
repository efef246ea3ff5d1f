#pragma once
// One H.264 decoder instance as the decoder thread sees it; OpenH264 behind it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "voice/pool/picture.hpp"

namespace voice::video_receive {

struct DecodeOutcome {
    enum class Kind { error, no_picture, picture } kind = Kind::no_picture;
    DecodedPicture picture;  // valid until the next decode, when kind is picture
};

class H264Decoder {
public:
    virtual ~H264Decoder() = default;
    // Decodes one whole access unit.
    virtual DecodeOutcome decode(std::span<const uint8_t> access_unit) = 0;
};

// Nullptr when a decoder cannot be created.
using DecoderFactory = std::function<std::unique_ptr<H264Decoder>()>;

// OpenH264: its own threads off, quiet, no error concealment.
std::unique_ptr<H264Decoder> open_h264_decoder();

}  // namespace voice::video_receive
