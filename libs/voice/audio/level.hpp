#pragma once
// Frame level in dB as the gain control, the gate and the meters measure it.

#include <algorithm>
#include <cmath>

#include "voice/audio/frame.hpp"

namespace voice::audio {

// Samples clamped to −1..1, non-finite ones skipped; −100..0 dB.
inline float frame_level_db(const Frame& frame) {
    double energy = 0.0;
    for (float s : frame) {
        if (!std::isfinite(s)) continue;
        double c = std::clamp(s, -1.0f, 1.0f);
        energy += c * c;
    }
    double level = 10.0 * std::log10(std::max(energy / kFrameSamples, 1e-10));
    return static_cast<float>(std::clamp(level, -100.0, 0.0));
}

inline void scale(Frame& frame, float factor) {
    if (factor == 1.0f) return;
    for (float& s : frame) s *= factor;
}

}  // namespace voice::audio
