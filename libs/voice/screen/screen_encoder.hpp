#pragma once
// The share's software H.264 encoder: OpenH264 tuned for screen content,
// fed I420 pictures from the BGRA conversion.

#include <wels/codec_api.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "voice/video/screen_settings.hpp"

namespace voice::screen {

inline constexpr char kEncoderUnavailable[] = "Screen video encoder is unavailable";
inline constexpr char kEncodingFailed[] = "Screen video encoding failed";
inline constexpr char kInvalidNal[] = "Screen video encoder returned an invalid NAL";
inline constexpr char kFrameTooLarge[] = "Encoded screen frame exceeds the sharing limit; choose a lower quality";
inline constexpr size_t kMaxEncodedFrameBytes = 2'097'152;
inline constexpr uint32_t kMinBitRate = 250'000;

// The requested rate within 250,000 ..= limit.
uint32_t clamp_bit_rate(uint64_t requested, uint64_t limit);

// Whether the software encoder is rebuilt to go from `current` to `target`:
// at 15 % down or 25 % up.
bool needs_rebuild(uint32_t current, uint32_t target);

// Encoder threads for `online` processors (< 1: unknown): 2 ..= 8.
int encoder_threads(long online);

struct EncodedPicture {
    std::vector<uint8_t> data;  // Annex-B, start codes as OpenH264 writes them
    bool keyframe = false;
};

class SoftwareEncoder {
public:
    static std::expected<std::unique_ptr<SoftwareEncoder>, std::string> create(const Settings& settings,
                                                                               uint32_t bit_rate);
    ~SoftwareEncoder();
    SoftwareEncoder(const SoftwareEncoder&) = delete;
    SoftwareEncoder& operator=(const SoftwareEncoder&) = delete;

    // Converts `picture` to the encoder's size and encodes it; empty data when
    // the encoder skipped the picture.
    std::expected<EncodedPicture, std::string> encode(const RawFrame& picture, bool force_keyframe);

private:
    SoftwareEncoder(ISVCEncoder* encoder, const Settings& settings) : encoder_(encoder), settings_(settings) {}

    ISVCEncoder* encoder_;
    Settings settings_;
    std::vector<uint8_t> yuv_;
    uint64_t pictures_ = 0;
};

}  // namespace voice::screen
