/*
 * Pins the numbers of the video tile's pure layout functions: the control bar, the played and seek
 * fractions, the fitted picture, the pill and the play triangle. The tables sit on both sides of
 * each threshold, so a changed spacing constant shows up here first.
 */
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
    // At 640 the time text ends at 108, left of the buttons at 576, so it is shown. At 150 the
    // buttons start at 86 and the time is dropped. At 135 the track runs from 39 to 64, 25 wide;
    // at 134 it is 24 wide, which is no longer enough.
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
    // A zero duration is treated like an unknown one, so nothing is divided by it.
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

namespace kestrava::content {
namespace {

TEST(VideoControls, ThePlayingPictureFitsTheTileCentred) {
    // The height limits the scale to 2.25, so the picture is 225 wide and (400 - 225) / 2 = 87.5
    // remains on each side.
    EXPECT_EQ(fit_frame(0, 0, 400, 225, 100, 100), (FittedFrame{87.5f, 0, 312.5f, 225}));
    EXPECT_EQ(fit_frame(10, 10, 410, 235, 1920, 1080), (FittedFrame{10, 10, 410, 235}));
    EXPECT_EQ(fit_frame(0, 0, 200, 300, 400, 100), (FittedFrame{0, 125, 200, 175}));
    EXPECT_EQ(fit_frame(0, 0, 200, 300, 0, 100), (FittedFrame{0, 0, 200, 300})) << "no size: the whole tile";
}

TEST(EmbedOverlay, PillWidthsAndTheRoundedPlayTriangle) {
    EXPECT_EQ(pill_width(true, true), 78.0f);
    EXPECT_EQ(pill_width(true, false), 48.0f);
    EXPECT_EQ(pill_width(false, false), 24.0f) << "an empty pill is still drawn";

    const auto points = play_icon_points({100, 50}, 24);
    ASSERT_EQ(points.size(), 15u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const auto& [x, y] : points) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Inside the sharp triangle (94, 41)-(94, 59)-(109, 50), its corners cut by the rounding.
    EXPECT_NEAR(left, 94.0f, 0.01f);
    EXPECT_GT(top, 41.0f);
    EXPECT_LT(bottom, 59.0f);
    EXPECT_LT(right, 109.0f);
    EXPECT_GT(right, 106.0f);
    const auto half = play_icon_points({0, 0}, 12);
    // Point 7 is the middle point of the second corner's arc. Halving the size and moving the
    // centre from 100 to 0 turns its x into x / 2 - 50.
    EXPECT_NEAR(half[7][0], points[7][0] / 2 - 50, 0.01f) << "scales with the size";
}

}  // namespace
}  // namespace kestrava::content
