// Where a server or folder dragged on the rail lands, and the rail's scroll
// near its ends.

#include <gtest/gtest.h>

#include "nav/rail_drag.hpp"

namespace kestrava::nav {
namespace {

using Kind = RailDropTarget::Kind;

// Checks the geometry of a drag on the rail with plain rectangles, given as left, top, right,
// bottom. drop_on_slot turns a height within one slot into a position, and rail_drop first finds
// the slot under the pointer or finds none. Dropping something onto itself is a result of its own,
// nowhere, and differs from the empty result over no target. rail_drag_autoscroll works on the
// pointer's height alone.
TEST(RailDrag, DropZonesOfEachKindOfSlot) {
    const RailDropTarget server{{0, 100, 72, 148}, Kind::server, 7, 0};
    const RailDropTarget closed{{0, 100, 72, 148}, Kind::closed_folder, 40, 0};
    const RailDropTarget header{{0, 100, 72, 148}, Kind::open_folder_header, 40, 8};
    struct Case {
        const RailDropTarget* target;
        float y;
        std::uint64_t dragged;
        DropPosition position;
        std::uint64_t to;
    };
    // A server splits in two above the slot's middle of 124, as 121 already counts as after; 120
    // is the middle of the 40 high indicator. A closed folder has three zones: 109 before, 120
    // into, 131 after.
    const Case cases[] = {
        {&server, 105, 9, DropPosition::before_server, 7},
        {&server, 121, 9, DropPosition::after_server, 7},
        {&server, 105, 7, DropPosition::nowhere, 7},  // onto itself
        {&closed, 109, 9, DropPosition::before_folder, 40},
        {&closed, 120, 9, DropPosition::into_folder, 40},
        {&closed, 131, 9, DropPosition::after_folder, 40},
        {&header, 110, 9, DropPosition::before_folder, 40},
        {&header, 125, 9, DropPosition::before_server, 8},  // the top of the open folder
        {&header, 125, 8, DropPosition::nowhere, 40},       // its own first server
    };
    for (const auto& c : cases) {
        const RailDrop drop = drop_on_slot(*c.target, c.y, c.dragged);
        EXPECT_EQ(drop.position, c.position) << c.y;
        EXPECT_EQ(drop.target, c.to) << c.y;
        // The indicator is the same for each position: 40 wide and centred in the 72 wide slot,
        // (72 - 40) / 2 = 16, and 40 high from the slot's top.
        EXPECT_EQ(drop.indicator, (Rect4{16, 100, 56, 140}));
    }
}

TEST(RailDrag, FoldersDropBesideFoldersOrServersAndOnlyInsideTheRail) {
    const Rect4 inner{0, 50, 72, 600};
    const std::vector<RailDropTarget> targets{{{0, 100, 72, 148}, Kind::server, 7, 0},
                                              {{0, 148, 72, 196}, Kind::closed_folder, 41, 0}};
    const std::vector<FolderTarget> folders{{{0, 148, 72, 196}, {16, 148, 56, 188}, 41},
                                            {{0, 196, 72, 340}, {12, 192, 60, 336}, 42}};
    // A folder can't go into another one, so folder 41 has just two zones for it: 150 lies before,
    // 180 after.
    const RailDrag folder{RailDragKind::folder, 42};
    EXPECT_EQ(rail_drop(folder, targets, folders, inner, 30, 150)->position, DropPosition::before_folder);
    EXPECT_EQ(rail_drop(folder, targets, folders, inner, 30, 180)->position, DropPosition::after_folder);
    EXPECT_EQ(rail_drop(folder, targets, folders, inner, 30, 200)->position, DropPosition::nowhere);  // itself
    EXPECT_EQ(rail_drop(folder, targets, folders, inner, 30, 110)->position, DropPosition::before_server);
    EXPECT_EQ(rail_drop(folder, targets, folders, inner, 30, 130)->position, DropPosition::after_server);
    EXPECT_FALSE(rail_drop(folder, targets, folders, inner, 30, 400));  // over no target
    const RailDrag server{RailDragKind::server, 9};
    // The pointer may leave the rail sideways by 24: 90 is 18 past the edge at 72 and still hits,
    // 97 is 25 past and misses. Above the top at 50 there is no such margin, at least not for 10.
    EXPECT_EQ(rail_drop(server, targets, folders, inner, 90, 160)->position, DropPosition::into_folder);  // 24 beside
    EXPECT_FALSE(rail_drop(server, targets, folders, inner, 97, 160));
    EXPECT_FALSE(rail_drop(server, targets, folders, inner, 30, 40));
}

TEST(RailDrag, AutoscrollNearTheEnds) {
    // 60 is 10 below the top, so 30 deep in a zone of 40: 30 × 0.25 = 7.5, negative for scrolling
    // up.
    EXPECT_FLOAT_EQ(rail_drag_autoscroll(60, 50, 600), -7.5f);
    EXPECT_FLOAT_EQ(rail_drag_autoscroll(0, 50, 600), -10.0f);  // at most 40 × 0.25
    EXPECT_FLOAT_EQ(rail_drag_autoscroll(300, 50, 600), 0.0f);
    // The bottom is no mirror of the top: 564 is 36 short of 600, which a zone of 40 would turn
    // into 1, not 5.
    EXPECT_FLOAT_EQ(rail_drag_autoscroll(564, 50, 600), 5.0f);
}

}  // namespace
}  // namespace kestrava::nav
