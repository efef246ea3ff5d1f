#include "shell/frame_upkeep.hpp"

#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava::shell {
namespace {

using namespace std::chrono_literals;
using testing::js;

TEST(FrameUpkeep, NavigationSavedOnceTwoSecondsAfterTheLastChange) {
    FrameUpkeep upkeep;
    const Instant t0{100s};
    int saves = 0;
    for (auto at = 0ms; at <= 6000ms; at += 100ms) {
        if (at == 0ms || at == 500ms || at == 1200ms) upkeep.mark_nav_changed(t0 + at);
        if (upkeep.take_nav_save(t0 + at)) {
            ++saves;
            EXPECT_EQ(at, 3300ms);  // the first frame more than 2 s after 1.2 s
        }
    }
    EXPECT_EQ(saves, 1);
    upkeep.mark_nav_changed(t0 + 10s);
    EXPECT_FALSE(upkeep.take_nav_save(t0 + 9s)) << "a clock that went back has not passed";
}

TEST(FrameUpkeep, CollapsedCategoriesDeadline) {
    FrameUpkeep upkeep;
    EXPECT_FALSE(upkeep.take_collapsed_deadline(Instant{1s}).due);
    upkeep.set_collapsed_deadline(Instant{5s});
    const auto early = upkeep.take_collapsed_deadline(Instant{4s});
    EXPECT_FALSE(early.due);
    EXPECT_EQ(early.redraw_in, Duration(1s));
    EXPECT_TRUE(upkeep.take_collapsed_deadline(Instant{5s}).due);
    EXPECT_FALSE(upkeep.take_collapsed_deadline(Instant{6s}).due);
}

// Channel 51 of guild 5, opened, read up to message 100.
Store open_channel_store() {
    Store store = testing::store_with_me(1);
    store.apply_guild_create(js(R"({"id": "5", "name": "G", "roles": [{"id": "5", "permissions": "1024"}],
        "channels": [{"id": "51", "type": 0, "last_message_id": "100"}]})"));
    store.my_roles[Id(5)] = {};
    store.read_states[Id(51)] = {Id(100), 0};
    store.open_message_list(Id(51));
    return store;
}

void new_message(Store& store, uint64_t id) {
    store.channels[Id(51)].last_message_id = Id(id);
    store.note_change(Domains::all());
}

TEST(FrameUpkeep, ABurstIsAcknowledgedAtMostEvery1500msAndTheLastStillGoesOut) {
    Store store = open_channel_store();
    FrameUpkeep upkeep;
    const OpenChannel open{true, Id(51), true, false, true};
    const Instant t0{100s};
    std::vector<std::pair<Duration, uint64_t>> acks;
    std::optional<Instant> redraw;
    uint64_t next_id = 101;
    for (auto at = 0ms; at <= 5000ms; at += 50ms) {
        if (at <= 2000ms && at % 200ms == 0ms) new_message(store, next_id++);  // a message every 200 ms
        const bool woken = redraw && t0 + at >= *redraw;
        const ReadMarking marking = upkeep.mark_read(t0 + at, open, store);
        if (marking.ack) acks.emplace_back(at, marking.ack->message_id.value);
        if (marking.redraw_in) redraw = t0 + at + *marking.redraw_in;
        if (woken && !marking.redraw_in) redraw.reset();
    }
    const std::vector<std::pair<Duration, uint64_t>> expected = {{0ms, 101}, {1500ms, 108}, {3000ms, 111}};
    EXPECT_EQ(acks, expected);
    EXPECT_FALSE(store.channel_unread(Id(51)));
}

TEST(FrameUpkeep, WhatKeepsAChannelFromBeingMarkedRead) {
    struct Case {
        const char* what;
        OpenChannel open;
        bool opened;
    } cases[] = {
        {"marked unread by the user", {true, Id(51), true, true, true}, true},
        {"window in the background", {true, Id(51), false, false, true}, true},
        {"not scrolled to the bottom", {true, Id(51), true, false, false}, true},
        {"messages not opened", {true, Id(51), true, false, true}, false},
        {"logged out", {false, Id(51), true, false, true}, true},
    };
    for (const Case& c : cases) {
        Store store = open_channel_store();
        if (!c.opened) store.messages.erase(Id(51));
        new_message(store, 101);
        FrameUpkeep upkeep;
        EXPECT_FALSE(upkeep.mark_read(Instant{100s}, c.open, store).ack) << c.what;
        EXPECT_TRUE(store.channel_unread(Id(51))) << c.what;
    }
}

TEST(FrameUpkeep, NewMessageMarkerWhileInTheBackground) {
    Store store = open_channel_store();
    OpenChannel open{true, Id(51), false, false, true};
    EXPECT_FALSE(FrameUpkeep::new_message_marker(open, store, std::nullopt)) << "nothing unread yet";
    new_message(store, 105);
    EXPECT_EQ(FrameUpkeep::new_message_marker(open, store, std::nullopt), (std::pair{Id(51), Id(100)}));
    EXPECT_EQ(FrameUpkeep::new_message_marker(open, store, Id(52)), (std::pair{Id(51), Id(100)}))
        << "a marker of another channel is replaced";
    EXPECT_FALSE(FrameUpkeep::new_message_marker(open, store, Id(51))) << "kept while it names the channel";
    OpenChannel focused = open;
    focused.focused = true;
    EXPECT_FALSE(FrameUpkeep::new_message_marker(focused, store, std::nullopt)) << "only in the background";
}

TEST(FrameUpkeep, NavigationHistory) {
    NavigationHistory history;
    auto place = [](uint64_t channel) { return Place{Id(5), Id(channel), false}; };
    history.record(place(0));
    history.record(place(0));
    EXPECT_TRUE(history.back_stack().empty()) << "no change, nothing recorded";
    for (uint64_t i = 1; i <= 101; ++i) history.record(place(i));
    ASSERT_EQ(history.back_stack().size(), 100u);
    EXPECT_EQ(history.back_stack().front(), place(1)) << "the 101st switch dropped the oldest";

    EXPECT_EQ(history.back(place(101)), place(100));
    EXPECT_EQ(history.back(place(100)), place(99));
    history.record(place(99));
    EXPECT_EQ(history.forward_stack().size(), 2u);
    EXPECT_EQ(history.forward(place(99)), place(100));
    history.record(place(100));
    history.record(Place{Id(5), Id(100), true});  // a page over the same channel is a new place
    EXPECT_TRUE(history.forward_stack().empty());
    EXPECT_EQ(history.back_stack().back(), place(100));
}

}  // namespace
}  // namespace kestrava::shell
