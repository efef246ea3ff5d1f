#pragma once
// A watched stream's per-user presentation clock and the frames timed against
// it. The same types serve the stream mix and the video playout.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "voice/audio/frame.hpp"

namespace voice::presentation {

using Instant = std::chrono::steady_clock::time_point;

struct Clock {
    Instant base{};
    std::atomic<uint64_t> generation{1};
    std::atomic<int64_t> audio_offset_us{0};
    std::atomic<uint64_t> offset_updated_us{0};
    std::atomic<uint64_t> offset_generation{0};
    // Microseconds after `base` of the first audio packet; written once.
    std::atomic<uint64_t> first_audio_us{0};
};

struct Timing {
    std::shared_ptr<Clock> clock;
    uint64_t generation = 0;
    Instant instant{};
};

struct PlaybackFrame {
    audio::Frame samples{};
    std::optional<Timing> timing;
};

}  // namespace voice::presentation
