#pragma once
// Process-wide audio settings: written by the voice preferences, read without a
// lock by the audio device thread and the microphone chain on every frame.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace voice::settings {

struct AudioSettings {
    std::optional<std::string> input_device;
    std::optional<std::string> output_device;
    float input_volume = 1.0f;
    float output_volume = 1.0f;
    float sensitivity = -55.0f;
    bool voice_isolation = false;
    bool echo_cancellation = false;
    bool automatic_gain_control = false;
    bool listen_to_mic = false;
};

inline std::atomic<float> INPUT_VOLUME{1.0f};
inline std::atomic<float> OUTPUT_VOLUME{1.0f};
inline std::atomic<int16_t> SENSITIVITY{-55};
inline std::atomic<bool> VOICE_ISOLATION{false};
inline std::atomic<bool> ECHO_CANCELLATION{false};
inline std::atomic<bool> AUTO_GAIN{false};
inline std::atomic<bool> LISTEN_TO_MIC{false};
inline std::atomic<uint64_t> DEVICE_VERSION{0};
// 0 push-to-talk off, 1 on and not pressed (gate shut), 2 pressed (gate open).
inline std::atomic<uint8_t> TRANSMIT_MODE{0};

void set_audio_settings(const AudioSettings& settings);

// (input id, output id), copied under the settings lock.
std::pair<std::optional<std::string>, std::optional<std::string>> preferred_devices();

// The push-to-talk key listener's hook: moves TRANSMIT_MODE between 1 and 2.
// Does nothing while push-to-talk is off (mode 0).
void set_push_to_talk_pressed(bool pressed);

// Rounds half away from zero and clamps to the 16-bit range.
int16_t round_saturated(double value);

}  // namespace voice::settings

namespace voice::audio {

// The call's microphone level for the interface meters, in dB (−100..0).
inline std::atomic<float> MIC_LEVEL{-100.0f};

// A call's device thread is waiting for an audio device to open (none was
// listed, as without a sound server); cleared once one opens or the call ends.
inline std::atomic<bool> NO_AUDIO_DEVICE{false};

}  // namespace voice::audio
