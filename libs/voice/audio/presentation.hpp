#pragma once
// A watched stream's per-user presentation clock and the frames timed against
// it: one clock for the stream mix and the video playout.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "voice/audio/frame.hpp"

namespace voice::presentation {

using Instant = std::chrono::steady_clock::time_point;

// What the stream-audio playback publishes about the audio actually playing:
// written by the audio side, read by the video playout.
struct Clock {
    explicit Clock(Instant anchor) : anchor(anchor) {}

    const Instant anchor;
    std::atomic<uint64_t> key{0};                 // bumped when the stream's timeline restarts
    std::atomic<uint64_t> offset_key{0};          // the key the offset belongs to
    std::atomic<int64_t> offset_us{0};            // audio/video offset
    std::atomic<uint64_t> offset_updated_us{0};   // after the anchor; 0: never
    std::atomic<uint64_t> audio_start_us{0};      // after the anchor; 0: not yet known; written once
};

// A frame's presentation base and the clock it is corrected by.
struct Timing {
    uint64_t clock_key = 0;
    std::shared_ptr<Clock> clock;
    Instant base{};
};

struct PlaybackFrame {
    audio::Frame samples{};
    std::optional<Timing> timing;
};

}  // namespace voice::presentation
