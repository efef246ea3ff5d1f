#pragma once
// The seam between the program and its FFmpeg module: libavformat, libavcodec,
// libswresample and the codec libraries they pull in live in a shared module
// beside the program (kestrava-ffmpeg.so), loaded when audio is first decoded or
// a hardware encoder first asked for, so a start maps none of them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::ffmpeg_module {

// Encoded audio over bytes the caller keeps alive as long as the decoder:
// interleaved 32-bit float samples at the file's own rate and channel count.
class __attribute__((visibility("default"))) AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual unsigned channels() const = 0;
    virtual unsigned rate() const = 0;
    virtual std::optional<std::chrono::milliseconds> duration() const = 0;
    // False when the bytes were opened as not seekable or the demuxer cannot go there.
    virtual bool seek(double seconds) = 0;
    // Fills up to `frames` frames; fewer only at the end.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
};

struct VaapiConfig {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t fps = 30;
    std::uint32_t bitrate = 0;
    std::uint32_t keyframe_interval = 150;
    bool baseline = true;
    std::uint64_t max_frame_bytes = 0;
};

enum class EncodeError { failed, oversize };

struct AccessUnit {
    std::vector<std::uint8_t> bytes;
    bool keyframe = false;
};

// H.264 through VA-API (libavcodec's h264_vaapi).
class __attribute__((visibility("default"))) VaapiEncoder {
public:
    virtual ~VaapiEncoder() = default;
    // One NV12 picture of the configured size, rows packed (chroma rows of 2 × ⌈width / 2⌉ bytes).
    virtual std::expected<AccessUnit, EncodeError> encode(std::span<const std::uint8_t> nv12, bool force_keyframe) = 0;
};

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_ffmpeg_module_api";
inline constexpr const char* kFileName = "kestrava-ffmpeg.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // `hint` is a file extension ("" for none); `seekable` tells the demuxer the
    // total length and lets it seek. The error is FFmpeg's.
    std::expected<std::unique_ptr<AudioDecoder>, std::string> (*open_audio)(std::string_view bytes,
                                                                            const std::string& hint, bool seekable);
    // Null when no render node opens or no device there encodes H.264.
    std::unique_ptr<VaapiEncoder> (*open_vaapi_encoder)(const VaapiConfig& config);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::ffmpeg_module
