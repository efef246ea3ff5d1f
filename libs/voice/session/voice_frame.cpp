/*
 * Turns a mono frame into clean interleaved stereo, and decides whether a frame is loud enough to
 * count as voice against a threshold picked from the transmit mode.
 */
#include "voice/session/voice_frame.hpp"

#include <algorithm>
#include <cmath>

namespace voice::transport {

void interleave_stereo(const audio::Frame& frame, std::span<float, 2 * audio::kFrameSamples> out) {
    for (size_t i = 0; i < frame.size(); ++i) {
        // The finite check has to come first: clamp would let NaN through and turn an infinity
        // into full scale.
        const float s = std::isfinite(frame[i]) ? std::clamp(frame[i], -1.0f, 1.0f) : 0.0f;
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
}

bool is_voice(const audio::Frame* frame, float threshold_db) {
    double energy = 0;
    if (frame)
        for (float s : *frame)
            if (std::isfinite(s)) energy += static_cast<double>(s) * s;
    const double threshold = 960.0 * std::pow(10.0, threshold_db / 10.0);
    // A null frame has energy 0 and so never exceeds the limit, which is above zero for any finite
    // threshold.
    return std::isfinite(energy) && energy > threshold;
}

float voice_threshold_db(uint8_t transmit_mode, int16_t sensitivity_db) {
    if (transmit_mode == 1) return 0.0f;
    if (transmit_mode == 2) return -80.0f;
    return static_cast<float>(std::clamp<int16_t>(sensitivity_db, -80, 0));
}

}  // namespace voice::transport
