#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "profiles/full_profile.hpp"

namespace {

namespace profile = kestrava::ui::profile;
using profile::ProfileTab;

TEST(FullProfileWindow, PersonWindowFollowsTheScreen) {
    const struct {
        float w, h;
        float width, height, margin, inset, offset, column;
    } cases[] = {
        {928, 900, 928, 800, 32, 0, 0, 400},          // narrow: full width, a 400 column
        {929, 900, 833, 800, 32, 16, 0, 379.015f},    // 0.455 × 833
        {1024, 900, 928, 800, 32, 16, 0, 400},        // still margin 32
        {1025, 900, 929, 800, 48, 16, 0, 400},        // 48 from 1025
        {1400, 784, 962, 784, 48, 0, 32, 400},        // short: full height
        {640, 480, 640, 480, 32, 0, 32, 300},         // the column's least
    };
    for (const auto& c : cases) {
        const auto window = profile::person_window(c.w, c.h);
        EXPECT_EQ(window.rect.width, c.width) << c.w;
        EXPECT_EQ(window.rect.height, c.height) << c.h;
        EXPECT_EQ(window.rect.x, (c.w - c.width) / 2) << c.w;
        EXPECT_EQ(window.side_margin, c.margin) << c.w;
        EXPECT_EQ(window.top_inset, c.inset) << c.w << "x" << c.h;
        EXPECT_EQ(window.short_offset, c.offset) << c.h;
        EXPECT_NEAR(window.left_column, c.column, 0.01f) << c.w;
    }
    const auto app = profile::app_window(500, 600);
    EXPECT_EQ(app.width, 460);
    EXPECT_EQ(app.height, 520);
    EXPECT_EQ(profile::app_window(1920, 1080).width, 600);
}

TEST(FullProfileWindow, AppTabIsBioUnlessMutualServersAndBackdropWaitsTwoPasses) {
    EXPECT_EQ(profile::app_tab(ProfileTab::activity), ProfileTab::bio);
    EXPECT_EQ(profile::app_tab(ProfileTab::none), ProfileTab::bio);
    EXPECT_EQ(profile::app_tab(ProfileTab::mutual_servers), ProfileTab::mutual_servers);
    EXPECT_FALSE(profile::backdrop_press_counts(10, 10));
    EXPECT_FALSE(profile::backdrop_press_counts(11, 10));
    EXPECT_TRUE(profile::backdrop_press_counts(12, 10));
}

discord::model::UserProfile with_games(std::size_t games) {
    discord::model::UserProfile profile;
    profile.widgets.push_back({});
    profile.widgets.push_back({});
    profile.widgets.back().data.games.resize(games);
    return profile;
}

TEST(FullProfileTabs, BoardFirstWhenAGameExistsAndCountsFromTheProfile) {
    const auto empty = with_games(0), one = with_games(1);
    EXPECT_EQ(profile::person_tabs(&empty, false).front().kind, ProfileTab::activity);
    const auto tabs = profile::person_tabs(&one, false);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[0].kind, ProfileTab::board);
    EXPECT_EQ(tabs[1].kind, ProfileTab::activity);
    EXPECT_EQ(tabs[2].title, "No Mutual Friends");
    EXPECT_EQ(tabs[3].title, "No Mutual Servers");
    EXPECT_EQ(profile::person_tabs(&one, true).size(), 2u);
    discord::model::UserProfile counted;
    counted.mutual_friends_count = 5;
    counted.mutual_guilds.resize(1);
    const auto titled = profile::person_tabs(&counted, false);
    EXPECT_EQ(titled[1].title, "5 Mutual Friends");
    EXPECT_EQ(titled[2].title, "1 Mutual Server");
    EXPECT_EQ(profile::person_tabs(nullptr, false)[1].title, "No Mutual Friends");
}

TEST(FullProfileTabs, KeptTabStaysValid) {
    const auto board = with_games(1);
    const auto with_board = profile::person_tabs(&board, false);
    const auto plain = profile::person_tabs(nullptr, true);
    const struct {
        const char* name;
        ProfileTab kept;
        bool board, loaded;
        ProfileTab shown;
    } cases[] = {
        {"first open waits for the profile", ProfileTab::none, false, false, ProfileTab::none},
        {"first open lands on Board", ProfileTab::none, true, true, ProfileTab::board},
        {"first open lands on Activity", ProfileTab::none, false, true, ProfileTab::activity},
        {"a kept Bio becomes Activity", ProfileTab::bio, false, false, ProfileTab::activity},
        {"mutual friends on the own profile", ProfileTab::mutual_friends, false, true, ProfileTab::activity},
        {"a kept Board waits while loading", ProfileTab::board, false, false, ProfileTab::board},
        {"a kept Board without games", ProfileTab::board, false, true, ProfileTab::activity},
        {"a kept Board with games", ProfileTab::board, true, true, ProfileTab::board},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::keep_tab(c.kept, c.board ? with_board : plain, c.loaded), c.shown) << c.name;
}

TEST(FullProfileRoles, HighestPositionFirstKeepingTheGuildsOrder) {
    std::vector<discord::model::Role> roles(4);
    const int positions[] = {3, 7, 1, 7};
    for (std::size_t i = 0; i < roles.size(); ++i) {
        roles[i].id = discord::model::Id(100 + i);
        roles[i].position = positions[i];
    }
    const std::vector<discord::model::Id> member{discord::model::Id(100), discord::model::Id(101), discord::model::Id(103)};
    const auto sorted = profile::member_roles_by_position(roles, member);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->id.get(), 101u);
    EXPECT_EQ(sorted[1]->id.get(), 103u);
    EXPECT_EQ(sorted[2]->id.get(), 100u);
}

TEST(FullProfileActivity, OutboxEntriesOnlyFromAnArray) {
    const auto listed = boost::json::parse(R"({"entries": [{"id": "1"}, {"id": "2"}]})");
    const auto object = boost::json::parse(R"({"entries": {"id": "1"}})");
    const auto bare = boost::json::parse(R"([1, 2])");
    EXPECT_EQ(profile::outbox_entries(&listed).size(), 2u);
    EXPECT_TRUE(profile::outbox_entries(&object).empty());
    EXPECT_TRUE(profile::outbox_entries(&bare).empty());
    EXPECT_TRUE(profile::outbox_entries(nullptr).empty());
}

}  // namespace
