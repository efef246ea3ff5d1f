#pragma once
// What a watched stream's audio carries to the call's playback: frames with
// the clock they were scheduled against.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "voice/mixer/frame.hpp"

namespace voice::presentation {

using Instant = std::chrono::steady_clock::time_point;

// One stream's presentation clock; the mix writes the measured audio offset.
struct Clock {
    Instant base{};
    std::atomic<uint64_t> generation{0};
    std::atomic<int64_t> audio_offset_us{0};
    std::atomic<uint64_t> offset_updated_us{0};
    std::atomic<uint64_t> offset_generation{0};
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
