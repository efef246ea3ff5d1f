#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "window/window_loop.hpp"

namespace {

using namespace std::chrono_literals;

// A frame copied to the screen waits for nothing: an animation asking for the
// next frame at once waits out the rest of the display's refresh instead.
TEST(PacedRepaint, AfterACopyTheNextFrameWaitsForTheRefresh) {
    struct Case {
        std::chrono::milliseconds delay;
        std::optional<std::chrono::milliseconds> least;
        std::chrono::microseconds took;
        std::chrono::milliseconds want;
    } cases[] = {
        {0ms, std::nullopt, 2ms, 0ms},  // after a swap: as asked
        {0ms, 17ms, 2ms, 15ms},         // the rest of the refresh
        {0ms, 17ms, 2500us, 15ms},      // rounded up, never early
        {0ms, 17ms, 30ms, 0ms},         // a slow frame: at once
        {100ms, 17ms, 2ms, 100ms},      // a later request stays later
    };
    for (const Case& c : cases)
        EXPECT_EQ(kestrava::window::paced_repaint(c.delay, c.least, c.took), c.want) << c.took.count();
}

}  // namespace
