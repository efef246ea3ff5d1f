#pragma once
// One opened set of audio devices for a call or a microphone test: the speaker,
// the microphone (absent while listen-only), their rings and the voice gate.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voice/audio/device_layer.hpp"
#include "voice/audio/frame.hpp"
#include "voice/audio/gate.hpp"
#include "voice/audio/voice_gate.hpp"

namespace voice::audio {

using Instant = std::chrono::steady_clock::time_point;

struct Devices {
    uint64_t epoch = 0;
    std::optional<std::string> output_id;
    std::optional<std::string> input_id;
    std::optional<std::string> preferred_output;
    std::optional<std::string> preferred_input;
    std::unique_ptr<Stream> speaker;
    std::unique_ptr<Stream> microphone;
    FrameRingPtr capture;
    FrameRingPtr playback;
    FrameRingPtr monitor;
    FrameRingPtr reference;
    VoiceGate voice_gate;
    Instant last_mic_activity{};
    uint64_t seen_mic_activity = 0;
    std::optional<std::string> last_mic_error;

    static std::expected<Devices, std::string> open(DeviceLayer& layer, const std::shared_ptr<Gate>& gate,
                                                   uint64_t epoch, Instant now);
    // The device to use (preferred, else the system default) differs from the open one.
    bool device_changed(DeviceLayer& layer) const;
    bool reopen_microphone(DeviceLayer& layer, const std::shared_ptr<Gate>& gate, uint64_t epoch, Instant now);
    void release_microphone();
};

}  // namespace voice::audio

namespace voice::settings {

struct AudioDevice {
    std::string id;
    std::string name;
};

struct DeviceList {
    std::vector<AudioDevice> inputs;
    std::vector<AudioDevice> outputs;
    std::optional<std::string> default_input_name;
    std::optional<std::string> default_output_name;
};

DeviceList audio_devices(audio::DeviceLayer& layer);

}  // namespace voice::settings
