#include "login/player_reports.hpp"

#include <gtest/gtest.h>

namespace kestrava::embed_view {
namespace {

using namespace std::chrono_literals;

TEST(PlayerReports, OnlyThisPassCountsAndADroppedMarkerWaitsForANewShowing) {
    const Instant t0 = Instant{} + 1h;
    report_player_area(10, {.uncovered = false, .id = {4, 5}, .rect = {}, .clip = {}});
    ASSERT_TRUE(player_area(10));
    EXPECT_EQ(player_area(10)->id, (Words{4, 5}));
    EXPECT_FALSE(player_area(11));

    note_player_embed_shown(20, t0);
    note_player_embed_shown(21, t0 + 16ms);  // shown without interruption: the first time stays
    EXPECT_EQ(warm_up_marker(21), t0);
    EXPECT_FALSE(warm_up_marker(22));  // not shown in this pass

    drop_warm_up_marker(21);
    note_player_embed_shown(22, t0 + 32ms);
    EXPECT_FALSE(warm_up_marker(22));  // the same showing: not retried
    note_player_embed_shown(24, t0 + 64ms);  // off screen for pass 23
    EXPECT_EQ(warm_up_marker(24), t0 + 64ms);
}

}  // namespace
}  // namespace kestrava::embed_view
