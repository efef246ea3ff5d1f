#pragma once
// The seam between the program and its FFmpeg module: libavformat, libavcodec,
// libswresample, libswscale and the codec libraries they pull in live in a
// shared module beside the program (kestrava-ffmpeg.so), loaded when audio or
// video is first decoded or a hardware encoder first asked for, so a start
// maps none of them.

#include <atomic>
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
#include <variant>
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

// One decoded picture of a video: RGBA rows packed, at its time in seconds.
struct VideoPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
    double seconds = 0;
};

// Decoded sound of a video: interleaved 32-bit float at the decoder's sound
// rate and channel count, starting at its time in seconds.
struct VideoSound {
    std::vector<float> samples;
    double seconds = 0;
};

struct VideoEnd {};

using VideoItem = std::variant<VideoPicture, VideoSound, VideoEnd>;

struct VideoOptions {
    // Decode the sound too (when the file has any).
    bool sound = true;
    // The rate the sound is resampled to; 0 keeps the file's own.
    unsigned sound_rate = 0;
    // Decode on a VA-API device when one opens and takes the codec; else in software.
    bool hardware = true;
    // Once set, a read that waits for the network gives up (the caller keeps it alive).
    const std::atomic<bool>* interrupt = nullptr;
};

// A video file's pictures and sound in the order the file holds them.
class __attribute__((visibility("default"))) VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    virtual std::optional<double> duration() const = 0;
    // 0 when there is no sound (or it was not asked for).
    virtual unsigned sound_rate() const = 0;
    virtual unsigned sound_channels() const = 0;
    // True while pictures are decoded on a VA-API device.
    virtual bool hardware() const = 0;
    // The next picture or sound, the end, or FFmpeg's error text.
    virtual std::expected<VideoItem, std::string> next() = 0;
    // To the key frame at or before `seconds`; false when the file cannot go there.
    virtual bool seek(double seconds) = 0;
};

inline constexpr std::uint32_t kApiVersion = 2;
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
    // A local file (read through the "file" protocol only) or an https address
    // (streamed; "https", "tls" and "tcp" only). The error is FFmpeg's.
    std::expected<std::unique_ptr<VideoDecoder>, std::string> (*open_video)(const std::string& source,
                                                                            const VideoOptions& options);
    // The same over bytes in memory that the caller keeps alive as long as the decoder.
    std::expected<std::unique_ptr<VideoDecoder>, std::string> (*open_video_bytes)(std::string_view bytes,
                                                                                  const VideoOptions& options);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::ffmpeg_module
