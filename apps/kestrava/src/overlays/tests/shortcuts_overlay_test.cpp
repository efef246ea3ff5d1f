#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "overlays/shortcut_sheet.hpp"
#include "overlays/shortcuts_overlay.hpp"

namespace kestrava::overlays {
namespace {

TEST(ShortcutsOverlay, WidthFollowsTheWindowWithinItsBounds) {
    for (const auto& [screen, width] : {std::pair{1000.0f, 800.0f}, {2000.0f, 950.0f}, {700.0f, 668.0f}, {1100.0f, 880.0f}})
        EXPECT_FLOAT_EQ(shortcuts_overlay_size({screen, 600}).x, width) << screen;
    EXPECT_FLOAT_EQ(shortcuts_overlay_size({1000, 600}).y, 480.0f);
}

TEST(ShortcutsOverlay, TheTableShowsThisPlatformsHistoryKeysAndEndsWithClosingTheWindow) {
    const auto groups = shown_shortcut_groups();
    ASSERT_EQ(groups.size(), 5u);
    const auto& navigation = groups[1].rows;
    ASSERT_EQ(navigation.size(), 2u) << "one history row, not the Alt and arrows one";
    ASSERT_EQ(navigation[0].combinations.size(), 2u);
    EXPECT_EQ(sheet_cap_label(navigation[0].combinations[0][1]), "[");
    EXPECT_EQ(sheet_cap_label(navigation[0].combinations[1][1]), "]");
    EXPECT_EQ(groups.back().rows.back().label, "Close the window");
    EXPECT_EQ(sheet_cap_label(groups.back().rows.back().combinations[0][0]), "Ctrl");
}

TEST(ShortcutsOverlay, ColumnsFitTheWidthAndShareWhatIsLeftWithTheWideOnes) {
    // 500, 700 and 300 wide overlays: inner widths 452, 652 and 252.
    EXPECT_EQ(shortcut_columns(452), 2);
    EXPECT_EQ(shortcut_columns(652), 3);
    EXPECT_EQ(shortcut_columns(252), 1);
    const std::vector<float> natural{300, 120};
    const auto widths = shortcut_column_widths(452, natural);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_FLOAT_EQ(widths[0], 248);
    EXPECT_FLOAT_EQ(widths[1], 180);
    const std::vector<float> both_wide{400, 400};
    const auto shared = shortcut_column_widths(452, both_wide);
    EXPECT_FLOAT_EQ(shared[0], 214);
    EXPECT_FLOAT_EQ(shared[1], 214);
}

TEST(ShortcutsOverlay, AHeldArrowFlashesThenStaysLitAndAClickLightsHalfASecond) {
    ShortcutsSheet sheet;
    std::optional<double> redraw;
    EXPECT_EQ(step_pad(sheet, 2, false, 10.0, redraw), PadFrame::idle);
    EXPECT_FALSE(redraw);
    sheet.arrow_held[2] = true;
    EXPECT_EQ(step_pad(sheet, 2, false, 10.0, redraw), PadFrame::flash);
    ASSERT_TRUE(redraw);
    EXPECT_DOUBLE_EQ(*redraw, 10.1);
    EXPECT_EQ(step_pad(sheet, 2, false, 10.2, redraw), PadFrame::lit);
    sheet.arrow_held[2] = false;
    EXPECT_EQ(step_pad(sheet, 2, false, 10.3, redraw), PadFrame::idle);

    redraw.reset();
    EXPECT_EQ(step_pad(sheet, 0, true, 20.0, redraw), PadFrame::flash) << "a click on the left pad, no key";
    EXPECT_EQ(step_pad(sheet, 0, false, 20.45, redraw), PadFrame::lit);
    EXPECT_DOUBLE_EQ(*redraw, 20.1);
    EXPECT_EQ(step_pad(sheet, 0, false, 20.5, redraw), PadFrame::idle);
    EXPECT_TRUE(std::isnan(sheet.press_start[0]));
}

}  // namespace
}  // namespace kestrava::overlays
