// Dragging channels: the drop target under the pointer, the insertion line,
// the automatic scroll, and the new order with the body sent and its undo.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "nav/channel_drag.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

using discord::model::ChannelType;

ChannelDropTarget row(float top, std::uint64_t id, bool category = false) {
    return {0, top, 240, top + 34, Id(id), category};
}

TEST(ChannelDrag, TheThresholdIsSixPoints) {
    EXPECT_FALSE(drag_moved(10, 10, 16, 10));
    EXPECT_TRUE(drag_moved(10, 10, 16.1f, 10));
    EXPECT_TRUE(drag_moved(10, 10, 15, 15));
}

TEST(ChannelDrag, TargetsAreTheNearestRowsOrWholeCategoryZones) {
    const std::vector<ChannelDropTarget> targets{row(0, 1, true), row(34, 2), row(68, 3), row(102, 4, true),
                                                 row(136, 5)};
    struct Case {
        Id dragged;
        bool category;
        float y;
        std::optional<std::uint64_t> target;
    };
    const Case cases[] = {
        {Id(5), false, 50, 2},         // over a channel
        {Id(5), false, 74, 3},
        {Id(2), false, 63, 3},         // the dragged row is no target; 3 lies within 6 points
        {Id(2), false, 50, std::nullopt},
        {Id(5), false, 300, std::nullopt},
        {Id(4), true, 60, 1},          // a category over another's channels: that whole zone
        {Id(1), true, 60, std::nullopt},  // over its own zone only
        {Id(1), true, 140, 4},
    };
    for (const auto& c : cases) {
        const auto found = channel_drop_target(targets, c.dragged, c.category, c.y);
        EXPECT_EQ(found ? std::optional(found->id.get()) : std::nullopt, c.target) << c.y;
    }
    const auto zone = channel_drop_target(targets, Id(4), true, 60);
    EXPECT_EQ(zone->bottom, 102);  // the header and its two channels
    // A channel over a category header goes under it, whatever the half.
    EXPECT_EQ(insertion_line_y(row(0, 1, true), false, 2), 35);
    EXPECT_EQ(insertion_line_y(row(34, 2), false, 40), 33);
    EXPECT_EQ(insertion_line_y(row(34, 2), false, 60), 69);
}

TEST(ChannelDrag, AutoscrollNearTheEdgesIsAtMostEighteenPoints) {
    const std::pair<float, float> cases[] = {{110, -10.5f}, {100 + 40, 0}, {300, 0}, {-1000, -18}, {480, 3.5f},
                                             {5000, 18}};
    for (const auto& [y, scroll] : cases) EXPECT_FLOAT_EQ(drag_autoscroll(y, 100, 500), scroll) << y;
}

// A server: category 10 with text channels 11..15 and voice 16, category 20
// with text 21 and voice 22.
Store fixture() {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    const auto add = [&](std::uint64_t id, ChannelType type, std::optional<std::uint64_t> parent, int position) {
        test::add_channel(store, 5, id, 0, std::nullopt, type);
        auto& channel = store.channels.at(Id(id));
        channel.position = position;
        if (parent) channel.parent_id = Id(*parent);
    };
    add(10, ChannelType::guild_category, std::nullopt, 0);
    for (int i = 0; i < 5; ++i) add(11 + i, ChannelType::guild_text, 10, i);
    add(16, ChannelType::guild_voice, 10, 0);
    add(20, ChannelType::guild_category, std::nullopt, 1);
    add(21, ChannelType::guild_text, 20, 0);
    add(22, ChannelType::guild_voice, 20, 0);
    return store;
}

TEST(ChannelDrag, ReorderBodiesRenumberOnlyTheDraggedRowsGroup) {
    struct Case {
        Id dragged, target;
        bool target_category, after;
        const char* body;
    };
    const Case cases[] = {
        // The third of five dragged onto the first's upper half.
        {Id(13), Id(11), false, false,
         R"([{"id":"13","lock_permissions":false,"parent_id":"10","position":0},{"id":"11","position":1},{"id":"12","position":2},{"id":"14","position":3},{"id":"15","position":4}])"},
        // Onto a category header: first of its class there.
        {Id(13), Id(20), true, true,
         R"([{"id":"13","lock_permissions":false,"parent_id":"20","position":0},{"id":"21","position":1}])"},
        // A text channel onto a voice channel of another category: after its text channels.
        {Id(11), Id(22), false, false,
         R"([{"id":"21","position":0},{"id":"11","lock_permissions":false,"parent_id":"20","position":1}])"},
        // A voice channel onto a text channel: before the voice channels.
        {Id(16), Id(21), false, true,
         R"([{"id":"16","lock_permissions":false,"parent_id":"20","position":0},{"id":"22","position":1}])"},
        // Categories: no parent, no lock.
        {Id(20), Id(10), false, false, R"([{"id":"20","position":0},{"id":"10","position":1}])"},
    };
    for (const auto& c : cases) {
        Store store = fixture();
        const auto reorder = reorder_channels(store, Id(5), c.dragged, c.target, c.target_category, c.after);
        ASSERT_TRUE(reorder);
        EXPECT_EQ(boost::json::serialize(reorder->body), c.body);
    }
}

TEST(ChannelDrag, TheStoreMovesAtOnceAndARefusalPutsItBack) {
    Store store = fixture();
    const auto reorder = reorder_channels(store, Id(5), Id(13), Id(20), true, false);
    ASSERT_TRUE(reorder);
    EXPECT_EQ(store.channels.at(Id(13)).parent_id, Id(20));
    EXPECT_EQ(store.channels.at(Id(13)).position, 0);
    EXPECT_EQ(store.channels.at(Id(21)).position, 1);
    undo_reorder(store, reorder->undo);
    EXPECT_EQ(store.channels.at(Id(13)).parent_id, Id(10));
    EXPECT_EQ(store.channels.at(Id(13)).position, 2);
    EXPECT_EQ(store.channels.at(Id(21)).position, 0);

    // A channel moved to the top level: "parent_id" null.
    Store top = fixture();
    top.channels.at(Id(21)).parent_id.reset();
    const auto to_top = reorder_channels(top, Id(5), Id(11), Id(21), false, true);
    EXPECT_EQ(boost::json::serialize(to_top->body),
              R"([{"id":"21","position":0},{"id":"11","lock_permissions":false,"parent_id":null,"position":1}])");
    EXPECT_FALSE(reorder_channels(top, Id(5), Id(99), Id(21), false, true));
}

}  // namespace
}  // namespace kestrava::nav
