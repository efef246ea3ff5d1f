#pragma once
// The capture workers' encoder: the hardware encoder first, when the video
// settings allow it and a device opens, else OpenH264 (tuned for the camera or
// for screen content). It follows the target rate and outlives a failing
// hardware encoder by going on in software.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "voice/health/stats.hpp"
#include "voice/screen/encoding_switch.hpp"
#include "voice/screen/screen_encoder.hpp"
#include "voice/screen/video_encoder.hpp"

namespace voice::screen {

// The implementation value the statistics show for the VA-API encoder.
inline constexpr uint8_t kVaapiImplementation = 6;

using EncoderMaker = std::function<std::expected<std::unique_ptr<video_encode::VideoEncoder>, std::string>(
    const video_encode::EncoderConfig&)>;

struct EncoderMakers {
    EncoderMaker hardware;
    EncoderMaker software;
};
// VA-API, then OpenH264 tuned for a camera or for screen content.
EncoderMakers camera_encoders();
EncoderMakers screen_encoders(const Settings& settings);

// The encoder's configuration for a worker: 2 MiB at most a frame, a keyframe
// every five seconds, the Baseline profile for cameras and Main for screens.
video_encode::EncoderConfig worker_encoder_config(const Settings& settings, bool camera, uint32_t bit_rate);

class WorkerEncoder {
public:
    WorkerEncoder(const Settings& settings, bool camera, EncoderMakers makers, bool try_hardware);

    // Encodes one picture at `bit_rate`. Empty data when the encoder skipped it
    // or it was too large (the next picture is then a keyframe); a text ends the share.
    std::expected<EncodedPicture, std::string> encode(const RawFrame& picture, uint32_t bit_rate, bool force_keyframe);
    // The next picture makes a new encoder and a keyframe (a paused share resumes).
    void reset() { encoder_.reset(); }

    bool hardware() const { return encoder_ && hardware_in_use_; }
    uint8_t implementation() const { return hardware() ? kVaapiImplementation : stats::kOpenH264Implementation; }

private:
    std::expected<void, std::string> make(uint32_t bit_rate);
    std::expected<void, std::string> follow_rate(uint32_t bit_rate);

    Settings settings_;
    bool camera_;
    EncoderMakers makers_;
    bool try_hardware_;
    bool hardware_in_use_ = false;
    bool keyframe_owed_ = false;
    uint32_t bit_rate_ = 0;
    std::unique_ptr<video_encode::VideoEncoder> encoder_;
};

}  // namespace voice::screen
