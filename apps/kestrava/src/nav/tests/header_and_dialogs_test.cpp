// The server header's drop-down rows, the active threads dialog's list and
// the notification settings' channel overrides.

#include <gtest/gtest.h>

#include "nav/favourites.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/header_menu.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

std::vector<std::string> labels(const std::vector<HeaderRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.separator() ? "-" : row.label);
    return out;
}

TEST(HeaderMenu, RowsFollowPermissionsCommunityAndOwnership) {
    HeaderMenuInputs member;
    EXPECT_EQ(labels(header_menu_rows(member)),
              (std::vector<std::string>{"Server Boost", "Server Shop", "-", "Events", "App Directory", "-",
                                        "Notification Settings", "Privacy Settings", "Edit Per-server Profile", "-",
                                        "Hide Muted Channels", "-", "Leave Server", "-", "Copy Server ID"}));
    HeaderMenuInputs moderator{.permissions = 0x1 | 0x10 | (1u << 19),
                               .community = true,
                               .can_open_settings = true,
                               .has_active_threads = true,
                               .show_all_channels = true,
                               .hide_muted = false,
                               .owner = true,
                               .tag = std::nullopt};
    const auto rows = header_menu_rows(moderator);
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Server Boost", "Server Shop", "-", "Invite to Server",
                                                      "Server Settings", "Server Insights", "Create Channel",
                                                      "Create Category", "Events", "App Directory", "Active Threads",
                                                      "-", "Show All Channels", "Notification Settings",
                                                      "Privacy Settings", "Edit Per-server Profile", "-",
                                                      "Hide Muted Channels", "-", "Copy Server ID"}));
    EXPECT_EQ(rows[12].checked, true);
    EXPECT_EQ(rows[17].checked, false);
    EXPECT_EQ(rows[13].action, MenuAction::of(MenuAction::notification_settings));
    // The entries whose pages and dialogs no other menu row opens.
    EXPECT_EQ(rows[0].action, MenuAction::of(MenuAction::boosts));
    EXPECT_EQ(rows[1].action, MenuAction::of(MenuAction::shop));
    EXPECT_EQ(rows[8].action, MenuAction::of(MenuAction::events));
    EXPECT_EQ(rows[9].action, MenuAction::of(MenuAction::app_directory));
    EXPECT_EQ(rows[14].action, MenuAction::of(MenuAction::privacy_settings));
    EXPECT_EQ(rows[15].action, MenuAction::of(MenuAction::edit_server_profile));

    // Who manages the server also finds its raid defences, after the server's pages.
    HeaderMenuInputs manager{.permissions = 0x20};
    const auto managed = header_menu_rows(manager);
    EXPECT_EQ(labels(managed), (std::vector<std::string>{"Server Boost", "Server Shop", "-", "Events", "App Directory",
                                                         "Security Actions", "Report a Raid", "-",
                                                         "Notification Settings", "Privacy Settings",
                                                         "Edit Per-server Profile", "-", "Hide Muted Channels", "-",
                                                         "Leave Server", "-", "Copy Server ID"}));
    EXPECT_EQ(managed[5].action, MenuAction::of(MenuAction::security_actions));
    EXPECT_EQ(managed[6].action, MenuAction::of(MenuAction::report_raid));
}

TEST(ActiveThreads, ByParentNameThenNewestFirstWithoutArchivedOrHidden) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt);  // "c50"
    test::add_channel(store, 5, 40, 0, std::nullopt);  // "c40"
    const auto thread = [&](std::uint64_t id, std::uint64_t parent, bool archived) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = discord::model::ChannelType::public_thread;
        channel.guild_id = Id(5);
        channel.parent_id = Id(parent);
        channel.name = "t" + std::to_string(id);
        channel.message_count = static_cast<std::uint32_t>(id % 3);
        if (archived) {
            channel.thread_metadata.emplace();
            channel.thread_metadata->archived = true;
        }
        store.channels.emplace(channel.id, channel);
    };
    thread(100, 50, false);
    thread(101, 40, false);
    thread(102, 50, false);
    thread(103, 50, true);   // archived
    thread(104, 99, false);  // its parent is unknown
    const auto rows = active_thread_rows(store, Id(5));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (ActiveThread{"c40", "t101", Id(101), 2}));
    EXPECT_EQ(rows[1].id, Id(102));
    EXPECT_EQ(rows[2].id, Id(100));
    EXPECT_TRUE(active_thread_rows(store, Id(6)).empty());
}

// A server with a category "Zeta", channels c20 (muted), c21 (level 1), c22
// (no override) and a voice channel c23, and a thread.
Store overrides_store() {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 19, 0, std::nullopt, discord::model::ChannelType::guild_category);
    store.channels.at(Id(19)).name = "Zeta";
    for (std::uint64_t id : {20u, 21u, 22u}) test::add_channel(store, 5, id, 0, std::nullopt);
    test::add_channel(store, 5, 23, 0, std::nullopt, discord::model::ChannelType::guild_voice);
    test::add_channel(store, 5, 24, 0, std::nullopt, discord::model::ChannelType::public_thread);
    store.muted_channels.insert(Id(20));
    store.channel_notify_levels[Id(21)] = 1;
    store.channel_notify_levels[Id(19)] = 2;
    store.channel_notify_levels[Id(77)] = 0;  // a channel the store does not know
    return store;
}

TEST(NotificationOverrides, RowsAndCandidatesByLabel) {
    const Store store = overrides_store();
    const auto rows = override_rows(store, Id(5));
    EXPECT_EQ(rows, (std::vector<OverrideRow>{{"# c20", Id(20), std::nullopt, true},
                                              {"# c21", Id(21), 1, false},
                                              {"ZETA", Id(19), 2, false}}));
    const auto candidates = override_candidates(store, Id(5), rows);
    EXPECT_EQ(candidates, (std::vector<OverrideCandidate>{{Id(22), "# c22"}, {Id(23), "# c23"}}))
        << "threads and channels with an override are no candidates";
}

TEST(NotificationOverrides, AChangeIsShownAtOnceAndSentUnderItsServer) {
    Store store = overrides_store();
    store.channel_mute_ends[Id(20)] = "2026-12-24T09:05:00.000Z";
    const struct {
        std::uint64_t channel;
        boost::json::object change;
        bool muted;
        std::optional<std::uint8_t> level;
    } cases[] = {
        {20, {{"message_notifications", 3}, {"muted", false}}, false, std::nullopt},  // removed
        {22, {{"message_notifications", 2}}, false, 2},
        {22, {{"muted", true}}, true, 2},
        {21, {{"message_notifications", 0}}, false, 0},
    };
    for (const auto& c : cases) {
        const auto patch = apply_channel_override(store, Id(c.channel), c.change);
        ASSERT_TRUE(patch.has_value());
        EXPECT_EQ(patch->at("5").at("channel_overrides").at(std::to_string(c.channel)), boost::json::value(c.change));
        EXPECT_EQ(store.muted_channels.contains(Id(c.channel)), c.muted) << c.channel;
        const auto level = store.channel_notify_levels.find(Id(c.channel));
        EXPECT_EQ(level == store.channel_notify_levels.end() ? std::nullopt : std::optional(level->second), c.level)
            << c.channel;
    }
    EXPECT_FALSE(store.channel_mute_ends.contains(Id(20))) << "an unmute drops the old end";
    EXPECT_FALSE(apply_channel_override(store, Id(999), {{"muted", true}}).has_value());
}

}  // namespace
}  // namespace kestrava::nav

namespace kestrava::nav {
namespace {

TEST(Favourites, VisibleRowsAndCollapsedCategoriesWithComplements) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt);
    discord::model::Channel dm;
    dm.id = Id(60);
    dm.type = discord::model::ChannelType::dm;
    store.channels.emplace(dm.id, dm);
    const auto favourite = [](std::uint64_t id, bool category, std::optional<std::uint64_t> parent, bool collapsed) {
        discord::settings_proto::Favorite f;
        f.channel_id = id;
        f.is_category = category;
        f.parent_id = parent;
        f.field6_flag = collapsed;
        return f;
    };
    store.favorites = {favourite(50, false, 7, false), favourite(60, false, std::nullopt, false),
                       favourite(61, false, std::nullopt, false), favourite(7, true, std::nullopt, true)};
    const auto rows = favourite_rows(store);
    ASSERT_EQ(rows.size(), 2u);  // a DM and an unknown channel are never shown
    EXPECT_EQ(rows[0].id, Id(50));
    const FavouriteRow& category = rows[1];
    EXPECT_TRUE(category.is_category);

    std::vector<Id> collapsed;
    EXPECT_TRUE(favourite_collapsed(category, collapsed));  // its synced flag
    toggle_favourite_category(collapsed, category);           // expanding stores the complement
    EXPECT_EQ(collapsed, std::vector<Id>{Id(~std::uint64_t{7})});
    EXPECT_FALSE(favourite_collapsed(category, collapsed));
    toggle_favourite_category(collapsed, category);  // collapsing again: the id, not the complement
    EXPECT_EQ(collapsed, std::vector<Id>{Id(7)});
    EXPECT_TRUE(favourite_collapsed(category, collapsed));
}

}  // namespace
}  // namespace kestrava::nav
