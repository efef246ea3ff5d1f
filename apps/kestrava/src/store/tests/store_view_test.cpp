#include <gtest/gtest.h>

#include <date/date.h>

#include "store/dispatch.hpp"
#include "store/services.hpp"
#include "store/store_view.hpp"
#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using namespace std::chrono;
using testing::js;

const system_clock::time_point kNow = date::sys_days(date::year(2025) / 6 / 1) + hours(12);

// Two guilds (5 and 7) with channels, a thread, a DM and read states with mentions.
Store view_fixture() {
    Store store = testing::store_with_me(1);
    store.clocks.utc = [] { return kNow; };
    store.apply_guild_create(js(R"({"id": "5", "name": "G",
      "roles": [{"id": "5", "permissions": "1024"}],
      "members": [{"user": {"id": "1"}, "roles": []}],
      "channels": [
        {"id": "50", "type": 4, "name": "cat"},
        {"id": "51", "type": 0, "name": "general", "parent_id": "50", "last_message_id": "100"},
        {"id": "53", "type": 2, "name": "voice", "last_message_id": "100"},
        {"id": "55", "type": 0, "name": "other", "last_message_id": "100"}],
      "threads": [{"id": "52", "type": 11, "name": "t", "parent_id": "51", "last_message_id": "100", "member": {}}]})"));
    store.apply_guild_create(js(R"({"id": "7", "name": "H",
      "roles": [{"id": "7", "permissions": "1024"}],
      "members": [{"user": {"id": "1"}, "roles": []}],
      "channels": [{"id": "71", "type": 0, "name": "lobby", "last_message_id": "90"}]})"));
    store.apply_private_channel(js(R"({"id": "60", "type": 1, "last_message_id": "100", "recipients": [{"id": "2", "username": "bo"}]})"));
    store.apply_message_ack(js(R"({"channel_id": "51", "message_id": "90", "mention_count": 2})"));
    store.apply_message_ack(js(R"({"channel_id": "71", "message_id": "90", "mention_count": 0})"));
    return store;
}

// Every memoised list, as the view answers it, equals the store's own
// computation of it.
void expect_view_matches_store(Store& store, const std::string& after) {
    StoreView view = store.begin_frame();
    std::vector<RailBadge> badges;
    for (Id guild_id : store.guild_ids) {
        badges.push_back({guild_id, !store.is_guild_muted(guild_id) && store.guild_has_unread(guild_id),
                          store.guild_mention_count(guild_id)});
    }
    auto rail = view.rail_badges();
    EXPECT_EQ(std::vector<RailBadge>(rail.begin(), rail.end()), badges) << after;
    EXPECT_EQ(view.total_mentions(), store.total_mentions()) << after;
    for (Id guild_id : {Id(5), Id(7)}) EXPECT_EQ(view.channel_tree(guild_id), store.channel_tree(guild_id)) << after;
    auto dms = view.private_channels();
    EXPECT_EQ(std::vector<Id>(dms.begin(), dms.end()), store.private_channels()) << after;
}

TEST(StoreView, MemoisedListsFollowEveryKindOfChange) {
    Store store = view_fixture();
    expect_view_matches_store(store, "start");

    const std::pair<const char*, const char*> dispatches[] = {
        {"MESSAGE_ACK", R"({"channel_id": "51", "message_id": "100", "mention_count": 0})"},
        {"MESSAGE_CREATE", R"({"id": "120", "channel_id": "55", "guild_id": "5", "content": "@me",
           "author": {"id": "2", "username": "bo"}, "mentions": [{"id": "1", "username": "me"}]})"},
        {"CHANNEL_UPDATE", R"({"id": "55", "type": 0, "guild_id": "5", "name": "renamed", "position": -1,
           "last_message_id": "120"})"},
        {"CHANNEL_CREATE", R"({"id": "61", "type": 3, "last_message_id": "130", "recipients": []})"},
        {"USER_GUILD_SETTINGS_UPDATE", R"({"guild_id": "7", "muted": true})"},
        {"USER_GUILD_SETTINGS_UPDATE", R"({"guild_id": "5", "hide_muted_channels": true,
           "channel_overrides": [{"channel_id": "55", "muted": true}]})"},
        {"GUILD_ROLE_UPDATE", R"({"guild_id": "7", "role": {"id": "7", "permissions": "0"}})"},
        {"THREAD_DELETE", R"({"id": "52", "guild_id": "5", "parent_id": "51", "type": 11})"},
        {"GUILD_DELETE", R"({"id": "7"})"},
    };
    for (const auto& [name, data] : dispatches) {
        EXPECT_TRUE(store::apply_dispatch(store, name, js(data)).known) << name;
        expect_view_matches_store(store, name);
    }
}

std::size_t g_language = 0;

TEST(StoreView, TheChannelTreeFollowsTheInterfaceLanguage) {
    store::connect_services({.translate = [](std::string_view english) {
                                 return g_language == 1 ? std::string("Sem nome") : std::string(english);
                             },
                             .language = [] { return g_language; }});
    Store store = view_fixture();
    store::apply_dispatch(store, "CHANNEL_CREATE", js(R"({"id": "56", "type": 0, "guild_id": "5"})"));
    auto title_of_56 = [&] {
        for (const auto& row : store.begin_frame().channel_tree(Id(5)))
            if (const auto* channel = std::get_if<SidebarRow::Channel>(&row.row); channel && channel->id == Id(56))
                return channel->title;
        return std::string("missing");
    };
    EXPECT_EQ(title_of_56(), "Unnamed");
    g_language = 1;
    EXPECT_EQ(title_of_56(), "Sem nome") << "no change in the store, but another language";
    g_language = 0;
    store::connect_services({});
}

TEST(StoreView, UnrelatedChangesKeepTheMemoisedLists) {
    Store store = view_fixture();
    const SidebarRow* tree = store.begin_frame().channel_tree(Id(5)).data();
    const RailBadge* rail = store.begin_frame().rail_badges().data();

    store::apply_dispatch(store, "PRESENCE_UPDATE", js(R"({"user": {"id": "2"}, "status": "idle"})"));
    store::apply_dispatch(store, "TYPING_START", js(R"({"channel_id": "51", "user_id": "2"})"));
    StoreView view = store.begin_frame();
    EXPECT_EQ(view.channel_tree(Id(5)).data(), tree);
    EXPECT_EQ(view.rail_badges().data(), rail);
}

bool guild_5_unread(Store& store) {
    for (const RailBadge& badge : store.begin_frame().rail_badges()) {
        if (badge.guild_id == Id(5)) return badge.unread;
    }
    ADD_FAILURE() << "no badge for guild 5";
    return false;
}

TEST(StoreView, RailBadgesFollowAMuteEndWithoutAChange) {
    Store store = view_fixture();
    auto now = kNow;
    store.clocks.utc = [&now] { return now; };
    EXPECT_TRUE(guild_5_unread(store));
    store::apply_dispatch(store, "USER_GUILD_SETTINGS_UPDATE",
                          js(R"({"guild_id": "5", "muted": true, "mute_config": {"end_time": "2025-06-01T13:00:00Z"}})"));
    EXPECT_FALSE(guild_5_unread(store)) << "muted until 13:00";
    now = kNow + hours(1);
    EXPECT_FALSE(guild_5_unread(store)) << "the end itself is still muted";
    now = kNow + hours(1) + seconds(1);
    EXPECT_TRUE(guild_5_unread(store));
}

#ifndef NDEBUG
TEST(StoreViewDeathTest, AViewOrReferenceUsedAfterItsFrameStops) {
    Store store = view_fixture();
    StoreView view = store.begin_frame();
    auto channel = view.channel(Id(51));
    store.begin_frame();
    EXPECT_DEATH((void)view.total_mentions(), "after its frame");
    EXPECT_DEATH((void)channel->name, "after its frame");

    StoreView current = store.begin_frame();
    store.apply_message_ack(js(R"({"channel_id": "55", "message_id": "100"})"));
    EXPECT_DEATH((void)current.rail_badges(), "after a change");
}
#endif

}  // namespace
}  // namespace kestrava
