#pragma once
// Hands the voice session one processed microphone frame per 20 ms tick,
// running one frame behind capture.

#include <optional>

#include "voice/audio/frame.hpp"

namespace voice::capture {

template <typename Queue>
concept FrameQueue = requires(Queue& q, audio::Frame& f) {
    { q.pop(f) } -> std::convertible_to<bool>;
};

class CapturePacer {
public:
    static constexpr size_t kMaxTake = 16;

    template <FrameQueue Queue>
    std::optional<audio::Frame> next(Queue& queue, bool transmit, bool discard) {
        if (!transmit || discard) {
            slot_.reset();
            audio::Frame scratch;
            for (size_t i = 0; i < kMaxTake && queue.pop(scratch); ++i) {
            }
            return std::nullopt;
        }
        std::optional<audio::Frame> out = std::move(slot_);
        slot_.reset();
        audio::Frame fresh;
        if (queue.pop(fresh)) slot_ = fresh;
        return out;
    }

    // The newest of up to 16 queued frames; the look-ahead slot is emptied.
    template <FrameQueue Queue>
    std::optional<audio::Frame> preview(Queue& queue) {
        slot_.reset();
        std::optional<audio::Frame> newest;
        audio::Frame frame;
        for (size_t i = 0; i < kMaxTake && queue.pop(frame); ++i) newest = frame;
        return newest;
    }

private:
    std::optional<audio::Frame> slot_;
};

}  // namespace voice::capture
