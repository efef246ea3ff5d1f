/*
 * Drives a rate controller with made-up clock times and checks what each tick returns: a new
 * bitrate, or nullopt when nothing changes. Loss reports and bandwidth estimates just leave input
 * behind, and it is tick that turns this input into a rate, so the cases feed first and tick
 * afterwards. The helper at() brings a controller to a wanted rate before rate_t0, and two of the
 * tests go on from there.
 */
#include "voice/video/rate.hpp"

#include <gtest/gtest.h>

namespace voice::video {
namespace {

using namespace std::chrono_literals;

const Rate::Instant rate_t0 = Rate::Instant(std::chrono::seconds(1000));

// A controller at `current` under `max`, its last decrease long ago.
Rate at(uint32_t current, uint32_t max) {
    Rate rate(max, rate_t0 - 10s);
    // Four fifths of an estimate is kept, so 5/4 of the target lands on it: 4,000,000 needs an
    // estimate of 5,000,000. A controller starts at max and needs no such step there.
    if (current < max) {
        rate.estimate_arrived(static_cast<uint32_t>(uint64_t{current} * 5 / 4));
        rate.tick(rate_t0 - 9s);
    }
    return rate;
}

TEST(Rate, TicksAtMostOnceASecond) {
    Rate rate = at(4'000'000, 7'000'000);
    EXPECT_EQ(rate.current(), 4'000'000u);
    rate.tick(rate_t0);
    rate.loss_reported(20);
    EXPECT_EQ(rate.tick(rate_t0 + 999ms), std::nullopt);
    EXPECT_EQ(rate.tick(rate_t0 + 1s), 3'200'000u);  // the report stayed pending
}

TEST(Rate, LossTable) {
    struct Case {
        uint32_t current, max;
        uint8_t loss;
        std::optional<uint32_t> result;
    };
    // Loss 20 takes off a fifth, 8 changes nothing and 5 adds 5%. The rows at 300,000 show the
    // limits: a fifth less would be 240,000 but the floor is 250,000, and 5% would be 15,000 but
    // the step is 25,000. The floor does not lift a max of 200,000.
    for (const Case& c : {Case{4'000'000, 7'000'000, 20, 3'200'000}, Case{300'000, 7'000'000, 255, 250'000},
                          Case{4'000'000, 7'000'000, 8, std::nullopt}, Case{4'000'000, 7'000'000, 5, 4'200'000},
                          Case{300'000, 7'000'000, 0, 325'000}, Case{200'000, 200'000, 255, std::nullopt}}) {
        Rate rate = at(c.current, c.max);
        // The estimate that set `current` is older than 5 s by now.
        rate.loss_reported(c.loss);
        EXPECT_EQ(rate.tick(rate_t0), c.result) << c.current << " loss " << int(c.loss);
        EXPECT_LE(rate.current(), c.max);
    }
}

TEST(Rate, EstimateCapsForFiveSecondsThenLowLossRaisesByFivePercent) {
    Rate rate(7'000'000, rate_t0 - 10s);
    rate.loss_reported(0);
    rate.tick(rate_t0 - 8s);  // nothing changes at max
    ASSERT_EQ(rate.current(), 7'000'000u);
    rate.estimate_arrived(5'000'000);  // 4,000,000 kept
    EXPECT_EQ(rate.tick(rate_t0), 4'000'000u);
    for (int s = 1; s <= 4; ++s) {
        rate.loss_reported(0);
        EXPECT_EQ(rate.tick(rate_t0 + std::chrono::seconds(s)), std::nullopt) << s;
    }
    rate.loss_reported(0);
    EXPECT_EQ(rate.tick(rate_t0 + 5s), 4'200'000u);
    uint32_t last = rate.current();
    // From 4,200,000 the 5% steps reach max after eleven ticks, at s = 16. Later ticks return
    // nullopt and skip the body.
    for (int s = 6; s < 30; ++s) {
        rate.loss_reported(0);
        if (auto next = rate.tick(rate_t0 + std::chrono::seconds(s))) {
            EXPECT_EQ(*next, std::min<uint32_t>(7'000'000, last + last / 20));
            last = *next;
        }
    }
    EXPECT_EQ(rate.current(), 7'000'000u);
}

}  // namespace
}  // namespace voice::video
