#pragma once
// H.264 encoders for the own camera and screen shares: one captured BGRA
// picture in, one Annex-B access unit out. The hardware encoder uses VA-API
// (libavcodec's h264_vaapi) when a render node opens; without one its
// creation fails and the worker uses OpenH264. An empty access unit means
// "no data" (the encoder skipped the picture).

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "voice/video/screen_settings.hpp"

namespace voice::video_encode {

inline constexpr const char* kHardwareUnavailable = "Hardware video encoding is unavailable";
inline constexpr const char* kHardwareFailed = "Hardware video encoding failed";
inline constexpr const char* kOversize = "Encoded screen frame exceeds the sharing limit";

struct EncoderConfig {
    uint64_t max_frame_bytes = 2'097'152;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t fps = 30;
    uint32_t bitrate = 0;
    uint32_t keyframe_interval = 150;
    bool baseline = true;
};

struct Encoded {
    std::vector<uint8_t> access_unit;
    bool keyframe = false;
};

class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;
    // A picture of another size is scaled to the encoder's.
    virtual std::expected<Encoded, std::string> encode(const screen::RawFrame& picture, bool force_keyframe) = 0;
    virtual std::expected<void, std::string> set_bit_rate(uint32_t rate) = 0;
    // The name the statistics show.
    virtual const char* name() const = 0;
};

// VA-API; fails with kHardwareUnavailable when no device can encode.
std::expected<std::unique_ptr<VideoEncoder>, std::string> create_hardware_encoder(const EncoderConfig& config);
std::expected<std::unique_ptr<VideoEncoder>, std::string> create_openh264_encoder(const EncoderConfig& config);

}  // namespace voice::video_encode

namespace voice::video_encode_macos {

// The name the capture worker knows the hardware encoder by.
using HardwareEncoder = video_encode::VideoEncoder;

}  // namespace voice::video_encode_macos
