/*
 * Checks scrolling by middle click: the speed for a pointer distance, then whole gestures replayed
 * frame by frame with made-up times. The state carries over from one frame to the next, so the
 * order of the steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chat/autoscroll.hpp"

namespace kestrava::chat {
namespace {

TEST(Autoscroll, SpeedGrowsPastAFifteenPointDeadZone) {
    EXPECT_EQ(autoscroll_speed(15.0f), 0.0f);
    EXPECT_EQ(autoscroll_speed(-15.0f), 0.0f);
    EXPECT_NEAR(autoscroll_speed(16.0f), 3.6f, 0.05f);
    EXPECT_NEAR(autoscroll_speed(-16.0f), -3.6f, 0.05f);
    EXPECT_NEAR(autoscroll_speed(100.0f), 201.0f, 0.5f);
}

TEST(Autoscroll, TheFirstStepOnlyStartsAndLongFramesAreClamped) {
    Autoscroll state;
    // Changes the shared state on every call; now must not go backwards between calls.
    const auto frame = [&](ImVec2 pointer, double now, AutoscrollInput extra = {}) {
        extra.pointer = pointer;
        extra.now = now;
        return drive_autoscroll(state, extra);
    };
    EXPECT_EQ(frame({100, 100}, 1.0, {.middle_pressed_here = true}), 0.0f);
    ASSERT_TRUE(state.on);
    frame({100, 100}, 1.1, {.middle_released = true});  // a click without a drag
    EXPECT_TRUE(state.on) << "stays on until the next click";
    EXPECT_EQ(frame({100, 200}, 1.2), 0.0f) << "the first step out of the dead zone scrolls nothing";
    EXPECT_NEAR(frame({100, 200}, 1.25), autoscroll_speed(100) * 0.05f, 1e-3);
    // 0.75 s have passed but 0.1 s count, so the step is about 20 instead of 151.
    EXPECT_NEAR(frame({100, 200}, 2.0), autoscroll_speed(100) * 0.1f, 1e-3) << "clamped to 0.1 s";
    EXPECT_EQ(frame({100, 110}, 2.1), 0.0f) << "back in the dead zone";
    frame({100, 110}, 2.2, {.other_button_pressed = true});
    EXPECT_FALSE(state.on) << "any click ends it";

    frame({100, 100}, 3.0, {.middle_pressed_here = true});
    frame({100, 130}, 3.1);
    // The pointer was 30 away in the frame before, past the dead zone, which makes this a drag.
    frame({100, 130}, 3.2, {.middle_released = true});
    EXPECT_FALSE(state.on) << "releasing after a drag ends it";
    frame({100, 100}, 4.0, {.middle_pressed_here = true});
    frame({100, 100}, 4.1, {.escape = true});
    EXPECT_FALSE(state.on);
}

}  // namespace
}  // namespace kestrava::chat
