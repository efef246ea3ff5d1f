#pragma once
// Fills 960-sample frames one sample at a time and publishes each completed
// frame into a ring; a full ring loses the newest frame and flags it.

#include "voice/audio/frame.hpp"

namespace voice::audio {

class FrameWriter {
public:
    explicit FrameWriter(FrameRingPtr ring) : ring_(std::move(ring)) {}

    void push(float sample) {
        frame_[fill_++] = sample;
        if (fill_ < kFrameSamples) return;
        fill_ = 0;
        if (!ring_->push(frame_)) overflowed_ = true;
    }
    void clear() {
        frame_.fill(0.0f);
        fill_ = 0;
    }
    // True once after one or more frames were dropped.
    bool take_overflow() {
        bool was = overflowed_;
        overflowed_ = false;
        return was;
    }
    size_t fill() const { return fill_; }

private:
    FrameRingPtr ring_;
    Frame frame_{};
    size_t fill_ = 0;
    bool overflowed_ = false;
};

}  // namespace voice::audio
