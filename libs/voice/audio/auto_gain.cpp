/*
 * Rates each frame's level, takes it as speech when it lies above −65 dB and more than 10 dB over
 * a tracked floor, and moves the gain only on speech. The gain is then ramped across the frame
 * from where the previous frame ended, so frames must be passed in order.
 */
#include "voice/audio/auto_gain.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "voice/audio/level.hpp"

namespace voice::mic {
namespace {

constexpr float kPeakLimit = 0.891f;

float peak(const audio::Frame& frame) {
    float p = 0.0f;
    for (float s : frame)
        if (std::isfinite(s)) p = std::max(p, std::abs(s));
    return p;
}

}  // namespace

void AutoGain::reset() {
    phase = 0;
    gain_db = 0.0f;
    last_gain = 1.0f;
    floor = -60.0f;
    speech_frames = 0;
}

float AutoGain::process(audio::Frame& frame) {
    float l = audio::frame_level_db(frame);
    floor = std::min(floor + 0.1f, l);
    if (l > -65.0f && l > floor + 10.0f) {
        if (phase == 1) l = level + (l - level) * 0.05f;
        phase = 1;
        level = l;
        float step = speech_frames < 50 ? 1.0f : 0.2f;
        if (speech_frames != std::numeric_limits<uint32_t>::max()) ++speech_frames;
        float target = std::min(30.0f, std::max(0.0f, -20.0f - l));
        gain_db += std::clamp(target - gain_db, -std::max(step, 0.6f), step);
    }
    float p = peak(frame);
    // With a peak of 0.99 the limit is 0.9. Both ends of the ramp are capped by it, so the gains
    // in between are too.
    float limit = p > 0.0f ? kPeakLimit / p : std::numeric_limits<float>::max();
    float g1 = std::min(std::pow(10.0f, gain_db / 20.0f), limit);
    float g0 = std::min(last_gain, limit);
    if (g0 != 1.0f || g1 != 1.0f) {
        float slope = (g1 - g0) / static_cast<float>(audio::kFrameSamples);
        for (size_t i = 0; i < audio::kFrameSamples; ++i)
            frame[i] = std::clamp(frame[i] * (g0 + slope * static_cast<float>(i)), -1.0f, 1.0f);
    }
    last_gain = g1;
    return 20.0f * std::log10(g1);
}

}  // namespace voice::mic
