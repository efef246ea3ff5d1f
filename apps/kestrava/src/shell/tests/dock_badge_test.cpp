/*
 * Checks the badge from its text up to the keeper that drives it. The first tests call the label,
 * title and set_dock_badge functions directly with a recording window; the later ones feed
 * DockBadgeKeeper a store and made-up instants, so the one-second limit is tested without
 * sleeping. In the keeper test each update builds on the store and the keeper as the previous one
 * left them, so its steps cannot be reordered.
 */
#include "shell/dock_badge.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "store/store_view.hpp"
#include "store/tests/store_fixture.hpp"

namespace kestrava::shell {
namespace {

using namespace std::chrono_literals;
using Kind = DockBadge::Kind;
using testing::js;

// Keeps every title in order and counts the attention requests, so a test can also see an update
// that should not have happened.
struct FakeWindow : BadgeWindow {
    std::vector<std::string> titles;
    int attention = 0;
    void set_title(const std::string& title) override { titles.push_back(title); }
    void request_attention() override { ++attention; }
};

TEST(DockBadge, LabelAndTitle) {
    struct Case {
        // A count of 0 is not the same as no badge: it still shows "0" and "(0)".
        DockBadge badge;
        const char* label;
        const char* title;
    } cases[] = {
        {{Kind::none, 0}, "", "Kestrava"},
        {{Kind::dot, 0}, "\u2022", "\u2022 Kestrava"},
        {{Kind::count, 0}, "0", "(0) Kestrava"},
        {{Kind::count, 1234567}, "1234567", "(1234567) Kestrava"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dock_label(c.badge), c.label);
        EXPECT_EQ(badged_title("Kestrava", c.badge), c.title);
    }
}

// The rows treat none as lowest, then dot, then any count, with counts ordered by number. Going
// from 3 mentions to a dot is therefore a fall and asks for nothing.
TEST(DockBadge, AttentionOnlyWhenTheLabelRises) {
    struct Case {
        DockBadge shown;
        DockBadge badge;
        bool attention;
    } cases[] = {
        {{Kind::none, 0}, {Kind::dot, 0}, true},       {{Kind::none, 0}, {Kind::count, 2}, true},
        {{Kind::dot, 0}, {Kind::count, 1}, true},      {{Kind::count, 2}, {Kind::count, 3}, true},
        {{Kind::count, 3}, {Kind::count, 2}, false},   {{Kind::count, 3}, {Kind::dot, 0}, false},
        {{Kind::dot, 0}, {Kind::none, 0}, false},
    };
    for (const Case& c : cases) {
        FakeWindow window;
        set_dock_badge(window, "Kestrava", c.shown, c.badge);
        // The title is set exactly once in every row, whether or not attention is asked for.
        EXPECT_EQ(window.titles, std::vector<std::string>{badged_title("Kestrava", c.badge)});
        EXPECT_EQ(window.attention, c.attention ? 1 : 0) << dock_label(c.shown) << " -> " << dock_label(c.badge);
    }
}

TEST(DockBadge, OffTheMainThreadNothingChanges) {
    FakeWindow window;
    // Joining before the checks means the window's fields are read only after the other thread has
    // finished with them.
    std::thread([&] { set_dock_badge(window, "Kestrava", {}, {Kind::count, 3}); }).join();
    EXPECT_TRUE(window.titles.empty());
    EXPECT_EQ(window.attention, 0);
}

// Guilds 5 and 6, each with one text channel that has a newer message than read.
Store badge_fixture() {
    Store store = testing::store_with_me(1);
    for (const char* guild : {
             R"({"id": "5", "name": "A", "roles": [{"id": "5", "permissions": "1024"}],
                 "channels": [{"id": "51", "type": 0, "last_message_id": "100"}]})",
             R"({"id": "6", "name": "B", "roles": [{"id": "6", "permissions": "1024"}],
                 "channels": [{"id": "61", "type": 0, "last_message_id": "100"}]})"}) {
        store.apply_guild_create(js(guild));
    }
    store.my_roles[Id(5)] = {};
    store.my_roles[Id(6)] = {};
    // Channel 51 is read up to 90 of 100 with 3 mentions, while 61 is read up to its last message.
    // The badge thus starts as a count of 3 from guild 5 alone.
    store.read_states[Id(51)] = {Id(90), 3};
    store.read_states[Id(61)] = {Id(100), 0};
    // The maps above were written directly, so the change is announced by hand, as the keeper test
    // does after each of its own edits.
    store.note_change(Domains::all());
    return store;
}

TEST(DockBadge, KeeperFollowsTheUnreadStateOnceASecond) {
    Store store = badge_fixture();
    FakeWindow window;
    DockBadgeKeeper keeper;
    const Instant t0{100s};
    keeper.update(t0, true, true, store.begin_frame(), window, "Kestrava");
    EXPECT_EQ(keeper.shown(), (DockBadge{Kind::count, 3}));

    // Guild 5 is now fully read and guild 6 has one unread message without mentions, so the badge
    // should fall from a count to a dot.
    store.read_states[Id(51)] = {Id(100), 0};  // mentions read …
    store.read_states[Id(61)] = {Id(90), 0};   // … another server still unread
    store.note_change(Domains::all());
    // At 999 ms the old count must stand although the store has changed; at exactly 1 s the new
    // state must show.
    keeper.update(t0 + 999ms, true, true, store.begin_frame(), window, "Kestrava");
    EXPECT_EQ(keeper.shown(), (DockBadge{Kind::count, 3})) << "evaluated at most once a second";
    keeper.update(t0 + 1s, true, true, store.begin_frame(), window, "Kestrava");
    EXPECT_EQ(keeper.shown(), (DockBadge{Kind::dot, 0}));

    // Guild 6 was the only one left unread, so muting it empties the badge.
    store.muted_guilds.insert(Id(6));
    store.note_change(Domains::all());
    keeper.update(t0 + 2s, true, true, store.begin_frame(), window, "Kestrava");
    EXPECT_EQ(keeper.shown(), DockBadge{});
    keeper.update(t0 + 3s, true, true, store.begin_frame(), window, "Kestrava");  // unchanged: no update
    // Five updates so far have produced three titles: the one at 999 ms came too early and the one
    // at 3 s found nothing new.
    EXPECT_EQ(window.titles, (std::vector<std::string>{"(3) Kestrava", "\u2022 Kestrava", "Kestrava"}));

    // Unmuting makes guild 6 count again, so the empty badges below come from the preference and
    // the missing login, not from a store with nothing unread.
    store.muted_guilds.clear();
    store.note_change(Domains::all());
    keeper.update(t0 + 4s, false, true, store.begin_frame(), window, "Kestrava");  // preference off
    EXPECT_EQ(keeper.shown(), DockBadge{});
    keeper.update(t0 + 5s, true, false, store.begin_frame(), window, "Kestrava");  // no login
    EXPECT_EQ(keeper.shown(), DockBadge{});
}

// The badge is empty from the start, so a keeper that only compared badges would never set this
// title.
TEST(DockBadge, FirstEvaluationAlwaysSetsTheTitle) {
    Store store;
    FakeWindow window;
    DockBadgeKeeper keeper;
    keeper.update(Instant{1s}, true, false, store.begin_frame(), window, "Kestrava (demo)");
    EXPECT_EQ(window.titles, std::vector<std::string>{"Kestrava (demo)"});
}

}  // namespace
}  // namespace kestrava::shell
