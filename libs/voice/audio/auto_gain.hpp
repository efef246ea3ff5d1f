#pragma once
// Automatic gain control: lifts speech towards −20 dBFS (never attenuating, at
// most +30 dB) and keeps every sample within 0.891.

#include <cstdint>

#include "voice/audio/frame.hpp"

namespace voice::mic {

struct AutoGain {
    uint32_t phase = 2;  // 0 on without level, 1 on with level, 2 off
    float level = 0.0f;
    float gain_db = 0.0f;
    float last_gain = 1.0f;
    float floor = -60.0f;
    uint32_t speech_frames = 0;

    void reset();
    // Applies the gain in place; the gain in dB at the end of the frame.
    float process(audio::Frame& frame);
};

}  // namespace voice::mic
