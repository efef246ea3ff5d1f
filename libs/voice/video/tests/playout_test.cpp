/*
 * Checks the queue that holds video frames until they are due. `push` files a frame under its
 * presentation instant, `deadline` says when the next should leave, a lead ahead of that instant,
 * and `pop_timed` gives nothing, a ready frame or a drop. A shared clock can shift the instants or
 * hold frames back until the audio starts. The current time is passed in as an argument, so each
 * limit is tested to the millisecond.
 */
#include "voice/video/playout.hpp"

#include <gtest/gtest.h>

namespace voice::video_playout {
namespace {

using namespace std::chrono_literals;

const Instant t0 = Instant(std::chrono::seconds(1000));

struct Fixture {
    std::shared_ptr<presentation::Clock> clock = std::make_shared<presentation::Clock>(t0);
    Playout playout;
    // Copies the clock's key at the time of the call, so a test that changes the key must do so
    // before it builds the timing.
    Timing at(Instant base) const { return Timing{clock->key.load(), clock, base}; }
    // Returns true when the new frame was dropped.
    bool push(Instant base, bool keyframe, Instant now, uint64_t user = 1, uint32_t ssrc = 10) {
        return playout.push(std::vector<uint8_t>(100, 1), user, keyframe, ssrc, now, at(base));
    }
};

TEST(Playout, PushFlushRules) {
    struct Case {
        const char* name;
        std::chrono::milliseconds ahead;  // of the second frame's base, from now
        bool keyframe;
        uint64_t user;
        uint32_t ssrc;
        bool dropped;
        // 2 means both frames stay, 1 that the old one was flushed and the new one kept, 0 that
        // both are gone. After a flush a keyframe can start afresh, but a delta frame has lost
        // what it refers to.
        size_t depth_after;
    };
    const Case cases[] = {
        {"in order", 60ms, false, 1, 10, false, 2},
        {"600 ms ahead, keyframe", 600ms, true, 1, 10, false, 1},
        {"600 ms ahead, delta", 600ms, false, 1, 10, true, 0},
        {"251 ms late", -251ms, true, 1, 10, false, 1},
        {"250 ms late", -250ms, false, 1, 10, false, 2},
        {"other SSRC", 60ms, false, 1, 11, true, 0},
        {"other user, keyframe", 60ms, true, 2, 10, false, 1},
        {"backwards", -270ms, false, 1, 10, true, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The first frame, queued 300 ms ago, is due 260 ms ago.
        ASSERT_FALSE(f.push(t0 - 260ms, true, t0 - 300ms));
        EXPECT_EQ(f.push(t0 + c.ahead, c.keyframe, t0, c.user, c.ssrc), c.dropped) << c.name;
        EXPECT_EQ(f.playout.size(), c.depth_after) << c.name;
        // More than 250 ms late counts as a late drop even when the frame is a keyframe and is
        // kept; exactly 250 ms does not.
        EXPECT_EQ(f.playout.late_drops, c.ahead < -250ms ? 1u : 0u) << c.name;
        EXPECT_EQ(f.playout.late_arrivals, c.ahead < 0ms && !c.dropped ? 1u : 0u) << c.name;
        EXPECT_EQ(f.playout.flushes, c.depth_after == 2 ? 0u : 1u) << c.name;
    }
}

TEST(Playout, SixtyFifthFrameOverflows) {
    Fixture f;
    for (int i = 0; i < 64; ++i) ASSERT_FALSE(f.push(t0 + std::chrono::milliseconds(i), i == 0, t0));
    // Even a keyframe is refused when 64 are waiting, and the whole queue goes with it. The
    // refused frame is not among the 64 counted as flushed.
    EXPECT_TRUE(f.push(t0 + 100ms, true, t0));
    EXPECT_EQ(f.playout.overflows, 1u);
    EXPECT_EQ(f.playout.size(), 0u);
    EXPECT_EQ(f.playout.flushed_frames, 64u);
}

TEST(Playout, LeadAndPop) {
    Fixture f;
    f.push(t0 + 100ms, true, t0);
    // The default lead is 40 ms, so a frame for t0 + 100 ms leaves at t0 + 60 ms.
    EXPECT_EQ(f.playout.deadline(t0), t0 + 60ms);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(f.playout.pop_timed(t0 + 59ms)));
    EXPECT_TRUE(std::holds_alternative<Ready>(f.playout.pop_timed(t0 + 60ms)));
    f.playout.set_lead(25ms);
    f.push(t0 + 200ms, true, t0);
    // The frame was pushed after the lead changed, but the next check shows that a new lead also
    // moves a frame already queued: the deadline is worked out when asked for.
    EXPECT_EQ(f.playout.deadline(t0), t0 + 175ms);
    f.playout.set_lead_from_decode_peak(1'000);
    // A decode peak of 1,000 gives a lead of 8 ms: 200 - 8 = 192.
    EXPECT_EQ(f.playout.deadline(t0), t0 + 192ms);
    // Popped more than 250 ms after its instant: the queue goes.
    const auto popped = f.playout.pop_timed(t0 + 451ms);
    ASSERT_TRUE(std::holds_alternative<Dropped>(popped));
    EXPECT_EQ(std::get<Dropped>(popped).user, 1u);
    EXPECT_EQ(f.playout.queued_bytes(), 0u);
}

TEST(Playout, ClockOffsetAppliesWhileFresh) {
    Fixture f;
    f.clock->key = 3;
    f.clock->offset_key = 3;
    f.clock->offset_us = 120'000;
    f.clock->offset_updated_us = 1'000'000;  // 1 s after the anchor
    const Timing timing = f.at(t0 + 5s);
    // The offset is 1,999 ms old and still applies, adding 120 ms to the base. At 2 s exactly, in
    // the next check, it has expired and the base stands alone.
    EXPECT_EQ(presentation::instant_at(timing, t0 + 2999ms), t0 + 5120ms);
    EXPECT_EQ(presentation::instant_at(timing, t0 + 3s), t0 + 5s);
    Timing old_key = timing;
    old_key.clock_key = 2;
    // The offset belongs to key 3, so a timing made under key 2 ignores it, however fresh it is.
    EXPECT_EQ(presentation::instant_at(old_key, t0 + 1s), t0 + 5s);
}

TEST(Playout, NothingLeavesBeforeTheAudioStarts) {
    Fixture f;
    f.clock->audio_start_us = 500'000;
    f.push(t0 + 100ms, true, t0);
    // The audio starts 500 ms after the clock's anchor, which overrides the earlier deadline of t0
    // + 60 ms.
    EXPECT_EQ(f.playout.deadline(t0), t0 + 500ms);
    f.clock->offset_updated_us = 1;
    // Once an offset update has been recorded, the hold is lifted and the usual deadline returns.
    EXPECT_EQ(f.playout.deadline(t0), t0 + 60ms);
}

}  // namespace
}  // namespace voice::video_playout
