#pragma once
// The voice gate: silences the microphone below the sensitivity, with 3 dB of
// hysteresis, a 180 ms hangover, 5 ms fades and a pre-roll of the last silenced
// frame when it opens.

#include <cstdint>

#include "voice/audio/frame.hpp"

namespace voice::audio {

struct VoiceGate {
    static constexpr int16_t kAlwaysOpen = -32768;

    bool held = false;
    Frame held_frame{};
    bool preroll = false;
    Frame preroll_frame{};
    float gain = 1.0f;
    uint8_t hangover = 0;

    // False when the frame was silenced (nothing to send for it).
    bool process(Frame& frame, bool enabled, int16_t sensitivity);
    // Back to the initial state (held and pre-roll emptied).
    void reset() { *this = VoiceGate{}; }
};

}  // namespace voice::audio
