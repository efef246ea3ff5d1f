// A page's region carved into bars, side panels and the rest, and the
// bottom bar's height settling from frame to frame.

#include <gtest/gtest.h>

#include "layout/panels.hpp"

namespace {

using namespace kestrava::layout;

TEST(Panels, CarvedInTheOrderThePageAddsThem) {
    PanelCarver carver({0, 0, 1000, 800});
    EXPECT_EQ(carver.top(), (Rect{0, 0, 1000, 48}));
    EXPECT_EQ(carver.right(264), (Rect{736, 48, 1000, 800}));
    // The order shows in the widths: the first bar was cut before the side panel and spans 1000,
    // this one comes after it and ends at 1000 - 264 = 736.
    EXPECT_EQ(carver.top(200), (Rect{0, 48, 736, 248}));
    EXPECT_EQ(carver.bottom(8), (Rect{0, 780, 736, 800})) << "a bottom bar is at least 20 high";
    EXPECT_EQ(carver.bottom(60), (Rect{0, 720, 736, 780}));
    EXPECT_EQ(carver.rest(), (Rect{0, 248, 736, 720}));
    EXPECT_EQ(carver.right(5000), (Rect{0, 248, 736, 720})) << "never wider than what is left";
    // The oversized panel took all 736 that were left, so the rest ends up empty, not negative.
    EXPECT_EQ(carver.rest().width(), 0);
}

TEST(Panels, BottomBarHeightSettles) {
    BottomBarHeight height;
    EXPECT_EQ(height.used, 20);
    EXPECT_TRUE(height.settle(64.3f)) << "a new height lays the frame out again";
    EXPECT_EQ(height.used, 65);
    // 64.6 also rounds up to 65, the height already in use, so no second layout is asked for.
    EXPECT_FALSE(height.settle(64.6f));
    EXPECT_TRUE(height.settle(3)) << "below the minimum counts as 20";
    EXPECT_EQ(height.used, 20);
}

TEST(Panels, FillFollowsTheGradient) {
    kestrava::style::Theme theme = kestrava::style::Theme::from_name("dark");
    EXPECT_EQ(panel_fill(theme), theme.bg_primary);
    theme.gradient = kestrava::style::Gradient{};
    // A gradient without stops still gets the solid fill, so one default stop is needed here.
    theme.gradient->stops.push_back({});
    EXPECT_FALSE(panel_fill(theme));
}

}  // namespace
