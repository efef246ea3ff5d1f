/*
 * Passes made-up times to snapshot(), so rates and history can be checked without waiting.
 */
#include "voice/health/stats.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using voice::stats::Counters;

TEST(Stats, RatesOverTheWindow) {
    Counters counters;
    const auto t0 = Counters::Clock::time_point{} + 1h;
    counters.snapshot(t0);
    counters.frames += 600;
    counters.bytes += 3'000'000;
    auto early = counters.snapshot(t0 + 200ms);  // under 250 ms: rates unchanged
    EXPECT_EQ(early.frame_rate, 0.0f);
    auto snap = counters.snapshot(t0 + 300ms);
    // The oldest sample is still t0: 600 frames / 0.3 s = 2000, and 3,000,000 bytes * 8 / 1000 /
    // 0.3 s = 80000 kbit/s.
    EXPECT_FLOAT_EQ(snap.frame_rate, 2000.0f);
    EXPECT_EQ(snap.bitrate_kbps, 80000u);
    EXPECT_EQ(snap.codec, "H264");
}

TEST(Stats, HistoryIsSampledEvery100MsAndBounded) {
    Counters counters;
    const auto t0 = Counters::Clock::time_point{} + 1h;
    for (int i = 0; i < 10; ++i) counters.snapshot(t0 + i * 50ms);
    // Calls come at 0 to 450 ms; those at 0, 100, 200, 300 and 400 are kept.
    EXPECT_EQ(counters.history_size(), 5u);
    Counters busy;
    for (int i = 0; i < 100; ++i) busy.snapshot(t0 + i * 100ms);
    EXPECT_LE(busy.history_size(), 32u);
}

TEST(Stats, ImplementationNames) {
    EXPECT_EQ(voice::stats::implementation_name(3), "OpenH264");
    EXPECT_EQ(voice::stats::implementation_name(7), "");
    EXPECT_EQ(voice::stats::implementation_name(0), "");
}

}  // namespace
