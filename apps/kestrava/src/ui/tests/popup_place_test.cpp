/*
 * Checks where a popup lands for a given anchor, size and window bounds. One table holds the
 * anchors, sizes and expected top-left corners, and one loop runs place_popup on each row. Besides
 * the exact corner, the loop checks that the popup stays inside the bounds on each axis where it
 * can fit.
 */
#include <gtest/gtest.h>

#include "ui/popup_place.hpp"

namespace kestrava::ui {
namespace {

// A window of 1280 × 800 less the 8-point margin.
const ImVec4 kBounds{8, 8, 1272, 792};

struct PlaceCase {
    const char* name;
    PopupAnchor anchor;
    ImVec2 size;
    ImVec2 expected;
};

TEST(PopupPlace, APopupFlipsToTheOtherSideWhereItsOwnLacksRoomThenShiftsInside) {
    // A point anchor opens below and to the right of its point. When flipped, the popup ends at
    // the point: 1250 - 200 = 1050 and 780 - 300 = 480.
    const PopupAnchor top_left = PopupAnchor::at_point({100, 100});
    const PopupAnchor bottom_right = PopupAnchor::at_point({1250, 780});
    // Left, top, right, bottom. A submenu on the right starts at 800 + 12 = 812; one 200 high
    // would end at 900, past 792, so it ends level with the row instead: 740 - 200 = 540.
    const ImVec4 row{600, 700, 800, 740};
    const PlaceCase cases[] = {
        {"room below and right: at the point", top_left, {200, 300}, {100, 100}},
        {"near the bottom right: above and left of the point", bottom_right, {200, 300}, {1050, 480}},
        {"near the bottom only: above", PopupAnchor::at_point({100, 700}), {200, 300}, {100, 400}},
        {"near the right only: left", PopupAnchor::at_point({1200, 100}), {200, 300}, {1000, 100}},
        {"room on neither side: the roomier one, shifted inside", PopupAnchor::at_point({100, 500}), {200, 700},
         {100, 8}},
        {"larger than the window: from its top-left", top_left, {2000, 900}, {8, 8}},
        {"a submenu right of its row, 12 away", {row, PopupSide::right, 12}, {150, 60}, {812, 700}},
        {"a submenu at the right edge: left of its row", {{1100, 100, 1242, 140}, PopupSide::right, 12}, {166, 60},
         {1100 - 12 - 166, 100}},
        {"a submenu at the bottom: its last row level with its row", {row, PopupSide::right, 12}, {150, 200},
         {812, 540}},
        {"a menu above its button", {{40, 740, 72, 772}, PopupSide::above, 8}, {201, 168}, {40, 564}},
        {"a menu above its button near the top: below it", {{40, 20, 72, 52}, PopupSide::above, 8}, {201, 168},
         {40, 60}},
        {"a list below its button, too low: above it", {{500, 700, 700, 740}, PopupSide::below, 4}, {200, 200},
         {500, 496}},
        {"left of its anchor with no room there: right of it", {{20, 100, 40, 120}, PopupSide::left, 4}, {100, 50},
         {44, 100}},
    };
    // In the case with room on neither side, 492 points lie above y = 500 and 292 below, so the
    // popup goes above and shifts from -200 to 8; shifting it from below would have given 92.
    for (const auto& c : cases) {
        const ImVec2 at = place_popup(c.anchor, c.size, kBounds);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
        EXPECT_GE(at.x, kBounds.x) << c.name;
        EXPECT_GE(at.y, kBounds.y) << c.name;
        // An oversized popup must overrun the far edge, so that edge is checked just for sizes
        // that fit: up to 1264 wide and 784 high.
        if (c.size.x <= kBounds.z - kBounds.x) {
            EXPECT_LE(at.x + c.size.x, kBounds.z) << c.name;
        }
        if (c.size.y <= kBounds.w - kBounds.y) {
            EXPECT_LE(at.y + c.size.y, kBounds.w) << c.name;
        }
    }
}

}  // namespace
}  // namespace kestrava::ui
