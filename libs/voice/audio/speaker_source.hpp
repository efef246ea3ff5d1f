#pragma once
// Turns the 48 kHz playback rings into one sample per device frame: priming,
// underrun handling, backlog trimming, the echo reference and linear
// interpolation to the device rate.

#include <cstdint>

#include "voice/audio/frame.hpp"

namespace voice::audio {

struct SpeakerRings {
    FrameRingPtr voice;      // consumed here
    FrameRingPtr monitor;    // consumed here
    FrameRingPtr reference;  // produced here: what was played
};

class SpeakerSource {
public:
    SpeakerSource(SpeakerRings rings, uint32_t device_rate);

    float next_sample();
    void reset();

private:
    float fetch();
    void refill_voice();

    SpeakerRings rings_;
    Frame voice_{};
    Frame monitor_{};
    Frame reference_{};
    size_t voice_pos_ = kFrameSamples;
    size_t monitor_pos_ = kFrameSamples;
    size_t reference_fill_ = 0;
    double phase_ = 1.0;
    double step_;
    float previous_ = 0.0f;
    float current_ = 0.0f;
    uint8_t streak_ = 255;
    bool playing_ = false;
    bool waited_ = false;
};

}  // namespace voice::audio
