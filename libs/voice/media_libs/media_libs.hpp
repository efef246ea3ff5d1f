#pragma once
// The seam between the program and its voice media module: PulseAudio, the
// WebRTC audio processing, OpenH264 and libv4l2 live in a shared module beside
// the program (kestrava-voice-media.so), loaded when a call, a share, a camera
// list or a sound device list first needs one of them, so a start maps none.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

class ISVCEncoder;
class ISVCDecoder;

namespace voice::audio {
class DeviceLayer;
}

namespace voice::media_libs {

inline constexpr std::size_t kStageBlock = 480;  // 10 ms of 48 kHz mono

// One stage of the audio processing on blocks of kStageBlock values at unit scale.
class __attribute__((visibility("default"))) AudioStage {
public:
    virtual ~AudioStage() = default;
    // Processes one block of the near end in place.
    virtual void capture(float* block) = 0;
    // Feeds one block of the far end (what the echo canceller removes).
    virtual void render(const float* block) = 0;
};

// Where the computer's recorded sound goes, one call per chunk of a playing
// stream, on the sound thread.
class __attribute__((visibility("default"))) SoundStreams {
public:
    virtual ~SoundStreams() = default;
    // Interleaved 48 kHz stereo float values of one playing stream.
    virtual void add(std::uint32_t stream, std::span<const float> values) = 0;
    virtual void remove(std::uint32_t stream) = 0;
};

// A running recording of every other program's playback; dropping it stops it.
class __attribute__((visibility("default"))) SoundRecording {
public:
    virtual ~SoundRecording() = default;
};

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_voice_media_module_api";
inline constexpr const char* kFileName = "kestrava-voice-media.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // The device layer over PulseAudio.
    std::shared_ptr<audio::DeviceLayer> (*pulse_layer)();
    // Null when the audio processing cannot be set up.
    std::unique_ptr<AudioStage> (*echo_canceller)();
    std::unique_ptr<AudioStage> (*noise_suppressor)();
    // Follows the default sink's playing streams but ours; null without a sound
    // server, a default sink, or an answer within `start_limit`.
    std::unique_ptr<SoundRecording> (*record_system_sound)(SoundStreams& streams, std::chrono::microseconds start_limit);
    // OpenH264's entry points (the rest of it is reached through its interfaces).
    int (*create_h264_encoder)(ISVCEncoder** encoder);
    void (*destroy_h264_encoder)(ISVCEncoder* encoder);
    long (*create_h264_decoder)(ISVCDecoder** decoder);
    void (*destroy_h264_decoder)(ISVCDecoder* decoder);
    // libv4l2's.
    int (*v4l2_open)(const char* file, int flags, ...);
    int (*v4l2_close)(int fd);
    int (*v4l2_ioctl)(int fd, unsigned long request, ...);
    ssize_t (*v4l2_read)(int fd, void* buffer, std::size_t size);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

// OpenH264's encoder and decoder through the module: null when the module is
// missing or OpenH264 refuses; the destroyers take what the creators gave.
ISVCEncoder* create_h264_encoder();
void destroy_h264_encoder(ISVCEncoder* encoder);
ISVCDecoder* create_h264_decoder();
void destroy_h264_decoder(ISVCDecoder* decoder);

}  // namespace voice::media_libs
