// Hooks the global allocator for this test binary and fails when a device
// callback allocates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "voice/audio/callbacks.hpp"

namespace {
// Both variables are per thread, so allocations on another thread neither count nor race with the
// test.
thread_local bool g_watching = false;
thread_local size_t g_allocations = 0;
}  // namespace

// A request for zero bytes becomes one byte, because malloc(0) may return null and that would be
// thrown here as bad_alloc. The count rises before malloc runs, so a failed allocation counts too.
void* operator new(size_t size) {
    if (g_watching) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced along with the plain one, since both release memory that came
// from malloc.
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace voice::audio {
namespace {

struct Watch {
    Watch() {
        g_allocations = 0;
        g_watching = true;
    }
    ~Watch() { g_watching = false; }
};

template <typename T>
void run_both_callbacks(uint32_t rate, size_t channels) {
    auto gate = std::make_shared<Gate>();
    gate->media_up = true;
    gate->ready_epoch = 1;
    auto capture_ring = make_ring(2);
    CaptureState capture(gate, channels, rate, capture_ring);
    SpeakerRings rings{make_ring(16), make_ring(3), make_ring(2)};
    PlaybackState playback(gate, channels, SpeakerSource(rings, rate));
    Frame frame;
    frame.fill(0.3f);
    for (int i = 0; i < 16; ++i) rings.voice->push(frame);
    rings.monitor->push(frame);
    std::vector<T> in(channels * 4800, T{1000});
    // One sample more than 4800 per channel, so with 2, 3 or 8 channels the last chunk is
    // incomplete.
    std::vector<T> out(channels * 4800 + 1);

    // Declared after the rings, states and vectors, whose own allocations must not be counted.
    Watch watch;
    for (int pass = 0; pass < 4; ++pass) {
        capture_callback<T>(capture, in);  // overflows the small ring
        playback_callback<T>(playback, std::span<T>(out));
        // Moves both generations on, so the next pass meets values that differ from those of the
        // pass before.
        gate->mic_generation.fetch_add(1);
        gate->speaker_generation.fetch_add(1);
    }
    gate->speaker_paused = true;
    playback_callback<T>(playback, std::span<T>(out));
    EXPECT_EQ(g_allocations, 0u) << "rate " << rate;
}

TEST(CallbackAllocation, NoAllocationInAnyCallback) {
    {
        Watch check;  // the hook itself sees allocations
        // Kept in a volatile: the optimiser may drop an unused new/delete pair.
        void* volatile probe = ::operator new(sizeof(int));
        ::operator delete(probe);
        EXPECT_EQ(g_allocations, 1u);
    }
    run_both_callbacks<int16_t>(44100, 2);
    run_both_callbacks<float>(48000, 1);
    run_both_callbacks<int32_t>(96000, 8);
    run_both_callbacks<uint16_t>(22050, 3);
}

}  // namespace
}  // namespace voice::audio
