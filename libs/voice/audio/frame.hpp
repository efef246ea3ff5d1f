#pragma once
// One audio frame (20 ms of mono at 48 kHz) and the lock-free rings that carry frames.

#include <array>
#include <boost/lockfree/spsc_queue.hpp>
#include <cstddef>
#include <memory>

namespace voice::audio {

inline constexpr size_t kFrameSamples = 960;
inline constexpr unsigned kSampleRate = 48000;
using Frame = std::array<float, kFrameSamples>;

// Single-producer/single-consumer ring of whole frames, sized when built.
using FrameRing = boost::lockfree::spsc_queue<Frame>;
using FrameRingPtr = std::shared_ptr<FrameRing>;

inline FrameRingPtr make_ring(size_t frames) { return std::make_shared<FrameRing>(frames); }

// Pops and discards at most `limit` frames.
template <typename Ring>
void drain(Ring& ring, size_t limit) {
    Frame scratch;
    for (size_t i = 0; i < limit && ring.pop(scratch); ++i) {
    }
}

}  // namespace voice::audio
