#pragma once
// Trouble counters of the audio path, reported (then reset) by the call's health
// reporter. The names match the reporter's; the two definitions become one when
// the reporter lands.

#include <atomic>
#include <cstdint>

namespace voice::health {

using Counter = std::atomic<uint32_t>;

inline Counter PLAYBACK_GAPS{0};
inline Counter PLAYBACK_FRAMES_TRIMMED{0};
inline Counter PLAYBACK_FRAMES_DROPPED{0};
inline Counter MIC_OVERRUNS{0};
inline Counter MIC_FRAMES_DROPPED{0};

inline void bump(Counter& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

}  // namespace voice::health
