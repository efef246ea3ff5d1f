#pragma once
// Windowed-sinc polyphase resampler from a device rate to 48 kHz, one input
// sample at a time. Everything is allocated when it is built.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "voice/audio/frame_writer.hpp"

namespace voice::mic {

class Resampler {
public:
    // None at 48 kHz (or an unknown rate of 0).
    static std::optional<Resampler> make(uint32_t device_rate);

    template <typename Sink>
    void push(float sample, Sink&& sink) {
        if (!primed_) {
            std::fill(history_.begin(), history_.end(), sample);
            primed_ = true;
        } else {
            history_[index_] = sample;
            history_[index_ + taps_] = sample;
            index_ = (index_ + 1) % taps_;
        }
        const float* window = history_.data() + index_;
        while (position_ < denominator_) {
            size_t phase = static_cast<size_t>((position_ * phases_) / denominator_);
            const float* row = coefficients_.data() + phase * taps_;
            sink(dot(window, row));
            position_ += step_;
        }
        position_ -= denominator_;
    }
    void push(float sample, audio::FrameWriter& writer) {
        push(sample, [&](float out) { writer.push(out); });
    }
    void reset() {
        primed_ = false;
        index_ = 0;
        position_ = 0;
    }

    size_t taps() const { return taps_; }
    size_t phases() const { return phases_; }
    uint64_t step() const { return step_; }
    uint64_t denominator() const { return denominator_; }

private:
    Resampler() = default;

    // Eight partial sums, so the compiler can vectorise (taps is always even
    // and a multiple of eight up to 256, or 118 at 88.2 kHz: the tail is summed apart).
    float dot(const float* window, const float* row) const {
        float lanes[8] = {};
        size_t whole = taps_ & ~size_t{7};
        for (size_t j = 0; j < whole; j += 8)
            for (size_t k = 0; k < 8; ++k) lanes[k] += window[j + k] * row[j + k];
        float out = ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
        for (size_t j = whole; j < taps_; ++j) out += window[j] * row[j];
        return out;
    }

    std::vector<float> coefficients_;
    std::vector<float> history_;
    size_t taps_ = 0;
    size_t phases_ = 0;
    size_t index_ = 0;
    uint64_t position_ = 0;
    uint64_t step_ = 0;
    uint64_t denominator_ = 0;
    bool primed_ = false;
};

}  // namespace voice::mic
