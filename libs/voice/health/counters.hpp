#pragma once
// Process-wide counters of trouble in the audio path, bumped where it happens
// and reported (then reset) by the voice session's health reporter.

#include <atomic>
#include <cstdint>

namespace voice::health {

using Counter = std::atomic<uint32_t>;

inline Counter PACKETS_RECEIVED{0};
inline Counter PACKETS_CONCEALED{0};
inline Counter JITTER_RESETS{0};
inline Counter LATE_PACKETS_TRIMMED{0};
inline Counter LATE_TICKS{0};
inline Counter CATCH_UP_TICKS{0};
inline Counter STALLS{0};
inline Counter PLAYBACK_GAPS{0};
inline Counter PLAYBACK_FRAMES_TRIMMED{0};
inline Counter PLAYBACK_FRAMES_DROPPED{0};
inline Counter MIC_OVERRUNS{0};
inline Counter MIC_FRAMES_DROPPED{0};
inline Counter WORST_LATE_MS{0};

inline void bump(Counter& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

// Raises WORST_LATE_MS to `ms` when it is larger.
inline void raise_worst_late(uint32_t ms) {
    uint32_t seen = WORST_LATE_MS.load(std::memory_order_relaxed);
    while (ms > seen && !WORST_LATE_MS.compare_exchange_weak(seen, ms, std::memory_order_relaxed)) {
    }
}

}  // namespace voice::health
