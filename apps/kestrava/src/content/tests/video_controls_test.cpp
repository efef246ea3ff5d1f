#include "content/video_controls.hpp"

#include <gtest/gtest.h>

namespace kestrava::content {
namespace {

TEST(VideoControls, BarLayoutByTileWidth) {
    struct Case {
        float width;
        float time_width;
        bool show_time;
        bool show_track;
        float track_left;
    };
    const std::vector<Case> cases = {
        {640, 60, true, true, 44 + 60 + 4 + 7},
        {150, 60, false, true, 39},  // no room for the time: the track starts 39 from the left
        {135, 60, false, true, 39},
        {134, 60, false, false, 39},  // 134 or narrower: no seek bar
    };
    for (const auto& c : cases) {
        const ControlBar bar = control_bar(0, c.width, c.time_width);
        EXPECT_EQ(bar.show_time, c.show_time) << c.width;
        EXPECT_EQ(bar.show_track, c.show_track) << c.width;
        EXPECT_FLOAT_EQ(bar.track_left, c.track_left) << c.width;
        EXPECT_FLOAT_EQ(bar.track_right, c.width - 71) << c.width;
    }
}

TEST(VideoControls, Fractions) {
    EXPECT_FLOAT_EQ(played_fraction(30, 120.0), 0.25f);
    EXPECT_FLOAT_EQ(played_fraction(30, std::nullopt), 0);
    EXPECT_FLOAT_EQ(played_fraction(30, 0.0), 0);
    EXPECT_FLOAT_EQ(played_fraction(500, 120.0), 1);
    // Dragging past either end sends 0 or 1.
    EXPECT_FLOAT_EQ(seek_fraction(-50, 10, 110), 0);
    EXPECT_FLOAT_EQ(seek_fraction(60, 10, 110), 0.5f);
    EXPECT_FLOAT_EQ(seek_fraction(500, 10, 110), 1);
    EXPECT_EQ(duration_text(std::nullopt), "-:--");
    EXPECT_EQ(duration_text(3600), "1:00:00");
}

}  // namespace
}  // namespace kestrava::content
