/*
 * Averages the selected channels of each sample frame while summing every channel's energy and its
 * correlation with a reference channel. About ten times per second of audio, evaluate turns the
 * sums into new weights and perhaps a new reference, then clears them. New weights apply from the
 * next frame on.
 */
#include "voice/audio/downmix.hpp"

#include <algorithm>
#include <cmath>

namespace voice::mic {

Downmix::Downmix(size_t channels, uint32_t device_rate)
    : channels_(std::clamp<size_t>(channels, 1, kMaxChannels)), interval_(std::max<uint32_t>(device_rate / 10, 1)) {
    for (size_t i = 0; i < channels_; ++i) weight_[i] = 1.0f / static_cast<float>(channels_);
}

float Downmix::mix(std::span<const float> frame) {
    if (channels_ == 1) return frame[0];
    float reference = frame[reference_];
    float y = 0.0f;
    size_t used = std::min(frame.size(), channels_);
    for (size_t i = 0; i < used; ++i) {
        y += weight_[i] * frame[i];
        energy_[i] += frame[i] * frame[i];
        correlation_[i] += frame[i] * reference;
    }
    if (++count_ >= interval_) evaluate();
    return y;
}

void Downmix::evaluate() {
    size_t best = 0;
    float max = 0.0f;
    for (size_t i = 0; i < channels_; ++i) {
        if (energy_[i] > max) {
            max = energy_[i];
            best = i;
        }
    }
    // Near silence (mean square up to 1e-8) or an infinite sum keeps the current weights and
    // reference.
    if (std::isfinite(max) && max > static_cast<float>(count_) * 1e-8f) {
        float e_ref = energy_[reference_];
        float threshold = 0.001f * max;
        std::array<bool, kMaxChannels> selected{};
        for (size_t i = 0; i < channels_; ++i) {
            // A channel drops out when its normalized correlation with the reference is below
            // -0.5, or its energy is over 30 dB under the loudest.
            bool in_phase = e_ref <= 0.0f || correlation_[i] >= -0.5f * std::sqrt(e_ref * energy_[i]);
            selected[i] = i == best || (energy_[i] >= threshold && in_phase);
        }
        // The loudest channel was selected whatever its phase; if it opposes a kept reference it
        // goes, as the two would cancel in the mix.
        if (selected[reference_] && correlation_[best] < -0.5f * std::sqrt(max * e_ref)) selected[best] = false;
        size_t count = std::max<size_t>(std::count(selected.begin(), selected.begin() + channels_, true), 1);
        for (size_t i = 0; i < channels_; ++i) weight_[i] = selected[i] ? 1.0f / static_cast<float>(count) : 0.0f;
        if (selected[best]) reference_ = best;
    }
    count_ = 0;
    energy_.fill(0.0f);
    correlation_.fill(0.0f);
}

}  // namespace voice::mic
