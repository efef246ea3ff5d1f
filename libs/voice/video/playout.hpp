#pragma once
// The watched stream's video queue: frames wait until shortly before the
// instant their picture should show, corrected by the presentation clock the
// stream's audio keeps; discontinuities and lateness flush it, after which
// only a keyframe starts it again.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "voice/audio/presentation.hpp"

namespace voice::presentation {

// The corrected presentation instant of a frame.
Instant instant_at(const Timing& timing, Instant now);

}  // namespace voice::presentation

namespace voice::video_playout {

using Instant = presentation::Instant;
using presentation::Timing;

inline constexpr size_t kMaxQueued = 64;
inline constexpr uint64_t kMaxQueuedBytes = 8'388'608;

struct Pending {
    std::vector<uint8_t> access_unit;
    uint64_t user = 0;
    bool keyframe = false;
    std::optional<Instant> due;
    std::optional<Timing> timing;
    uint32_t ssrc = 0;
};

struct Ready {
    std::vector<uint8_t> access_unit;
    uint64_t user = 0;
    bool keyframe = false;
    Timing timing;  // only timed frames leave the queue
};
struct Dropped {
    uint64_t user = 0;
};
using Popped = std::variant<std::monostate, Ready, Dropped>;

class Playout {
public:
    // True when the frame was dropped (the caller then waits for a keyframe).
    bool push(std::vector<uint8_t> access_unit, uint64_t user, bool keyframe, uint32_t ssrc, Instant now,
              std::optional<Timing> timing);
    bool clear();
    std::optional<Instant> deadline(Instant now) const;
    Popped pop_timed(Instant now);

    // From the decoder's peak: + 3 ms, between 8 and 100 ms.
    void set_lead_from_decode_peak(uint64_t decode_peak_us);
    void set_lead(std::chrono::nanoseconds lead) { lead_ = lead; }
    size_t size() const { return queue_.size(); }
    uint64_t queued_bytes() const { return queued_bytes_; }

    uint64_t late_arrivals = 0;
    uint64_t flushes = 0;
    uint64_t flushed_frames = 0;
    uint64_t max_depth = 0;
    uint64_t backwards = 0;
    uint64_t switches = 0;
    uint64_t late_drops = 0;
    uint64_t overflows = 0;
    uint64_t too_early = 0;

private:
    void flush();

    std::deque<Pending> queue_;
    std::chrono::nanoseconds lead_{0};
    uint64_t queued_bytes_ = 0;
};

}  // namespace voice::video_playout
