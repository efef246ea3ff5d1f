/*
 * Scales each microphone frame in place by a gain between 0 and 1 and returns whether there is a
 * frame to send. Gain, hangover and held frame carry over between calls, so frames must come in
 * order.
 */
#include "voice/audio/voice_gate.hpp"

#include <algorithm>

#include "voice/audio/level.hpp"

namespace voice::audio {
namespace {

constexpr float kRampStep = 1.0f / 240.0f;
constexpr uint8_t kHangoverFrames = 10;
constexpr float kHysteresisDb = 3.0f;

float ramp(Frame& frame, float gain, float step) {
    for (float& s : frame) {
        gain = std::clamp(gain + step, 0.0f, 1.0f);
        s *= gain;
    }
    return gain;
}

}  // namespace

bool VoiceGate::process(Frame& frame, bool enabled, int16_t sensitivity) {
    if (!enabled) {
        gain = 1.0f;
        hangover = 0;
        held = preroll = false;
        return true;
    }
    float level = frame_level_db(frame);
    float threshold = std::clamp<float>(sensitivity, -80.0f, 0.0f) - (hangover != 0 ? kHysteresisDb : 0.0f);
    bool up;
    if (level > threshold) {
        hangover = kHangoverFrames;
        up = true;
    } else {
        uint8_t before = hangover;
        hangover = before > 0 ? before - 1 : 0;
        // After a loud frame, quiet ones see 10 down to 2 here, so nine stay up; the tenth fades
        // out and is still sent.
        if (before >= 2) {
            up = true;
        } else if (gain > 0.0f) {
            up = false;
        } else {
            held_frame = frame;
            held = true;
            frame.fill(0.0f);
            return false;
        }
    }
    bool had_held = held;
    held = false;
    // The held frame takes the fade-in, so the current frame starts at the gain it reached.
    if (up && sensitivity != kAlwaysOpen && gain == 0.0f && had_held) {
        preroll_frame = held_frame;
        gain = ramp(preroll_frame, 0.0f, kRampStep);
        preroll = true;
    }
    gain = ramp(frame, gain, up ? kRampStep : -kRampStep);
    return true;
}

}  // namespace voice::audio
