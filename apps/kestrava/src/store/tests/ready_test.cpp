#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using testing::js;

std::vector<Id> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<Id> result;
    for (auto v : values) result.emplace_back(v);
    return result;
}

constexpr const char* kThreeGuilds = R"({"id": "1", "name": "A"}, {"id": "2", "name": "B"}, {"id": "3", "name": "C"})";

TEST(StoreReady, RailOrderWithAndWithoutFolders) {
    Store plain;
    plain.apply_ready(js(std::string(R"({"user": {"id": "9", "username": "me"}, "guilds": [)") + kThreeGuilds + "]}"));
    EXPECT_EQ(plain.guild_ids, ids({3, 2, 1})) << "no folders: reverse of arrival";

    Store foldered;
    foldered.apply_ready(js(std::string(R"({"user": {"id": "9", "username": "me"}, "guilds": [)") + kThreeGuilds +
                            R"(], "user_settings": {"guild_folders": [
                                 {"guild_ids": ["3"]}, {"guild_ids": ["77"]}, {"guild_ids": ["1"]}, 5]}})"));
    EXPECT_EQ(foldered.guild_ids, ids({2, 3, 1})) << "guilds in no folder first, folders in order, unknown ids left out";

    Store stored_folders;
    discord::settings_proto::Folder folder;
    folder.guild_ids = {1, 2};
    stored_folders.folders = {folder};
    stored_folders.apply_ready(js(std::string(R"({"guilds": [)") + kThreeGuilds + "]}"));
    EXPECT_EQ(stored_folders.guild_ids, ids({3, 1, 2})) << "the synced folders stand in when READY has none";
}

TEST(StoreReady, MyRolesFromMergedMembersAlignedWithGuilds) {
    Store store;
    store.apply_ready(js(R"({
      "user": {"id": "7", "username": "me"},
      "guilds": [{"id": "1", "name": "A"}, {"id": "2", "unavailable": true}, {"id": "3", "name": "C"},
                 {"id": "4", "name": "D"}],
      "merged_members": [
        [{"user_id": "7", "roles": ["11", "x", 12]}],
        [{"user_id": "7", "roles": ["21"]}],
        [{"user_id": "abc", "user": {"id": "7"}, "roles": ["31"]}, {"user_id": "8", "roles": ["39"]}]
      ]})"));
    EXPECT_EQ(store.my_roles.at(Id(1)), ids({11, 12}));
    EXPECT_FALSE(store.my_roles.contains(Id(2))) << "a skipped guild still uses up its position";
    EXPECT_EQ(store.my_roles.at(Id(3)), ids({31}));
    EXPECT_FALSE(store.my_roles.contains(Id(4))) << "past the end of merged_members";

    Store nobody;
    nobody.apply_ready(js(R"({"guilds": [{"id": "1", "name": "A", "members": [{"user": {"id": "7"}, "roles": ["5"]}]}],
                              "merged_members": [[{"user_id": "7", "roles": ["11"]}]]})"));
    EXPECT_FALSE(nobody.me);
    EXPECT_TRUE(nobody.my_roles.empty()) << "without my user no roles can be mine";
}

TEST(StoreReady, ReadStatesStatusAndRelationships) {
    Store store;
    store.apply_ready(js(R"({
      "user": {"id": "7", "username": "me"},
      "users": [{"id": "20", "username": "ann"}],
      "read_state": {"entries": [
        {"id": "5", "read_state_type": 1, "last_message_id": "3"},
        {"id": "6", "last_message_id": 0, "badge_count": 3},
        {"id": "8", "last_message_id": "12", "mention_count": 2, "badge_count": 9},
        {"id": "x"}]},
      "relationships": [{"id": "20", "type": 1}, {"id": "21", "type": 1, "user": {"id": "21", "username": "bob"}}],
      "sessions": [{"status": "", "session_id": "s"}]})"));
    EXPECT_FALSE(store.read_states.contains(Id(5))) << "only read states of kind 0";
    EXPECT_EQ(store.read_states.at(Id(6)), (ReadState{std::nullopt, 3}));
    EXPECT_EQ(store.read_states.at(Id(8)), (ReadState{Id(12), 2}));
    EXPECT_EQ(store.read_states.size(), 2u);
    EXPECT_EQ(store.status, "online") << "an empty first session status";
    EXPECT_EQ(store.relationships.at(Id(20)).user->username, "ann") << "filled from READY's users";
    EXPECT_EQ(store.users.at(Id(21)).username, "bob");

    store.status = "dnd";
    store.apply_ready(js(R"({"user": {"id": "7", "username": "me"}})"));
    EXPECT_EQ(store.status, "dnd") << "no sessions keep a non-empty status";
}

TEST(StoreReady, PrivateChannelsPresencesAndActivities) {
    Store store;
    store.apply_ready(js(R"({
      "user": {"id": "7", "username": "me"},
      "session_id": "me",
      "users": [{"id": "1", "username": "one"}],
      "private_channels": [{"id": "50", "type": 1, "recipient_ids": ["1", "9"]}],
      "guilds": [{"id": "3", "name": "G", "presences": [{"user": {"id": "1"}, "status": "idle"}, {"user": {"id": "7"}, "status": "dnd"}],
                  "voice_states": [{"user_id": "1", "channel_id": "30"}]}],
      "merged_presences": {"friends": [{"user_id": "2", "status": "online"}]},
      "presences": [{"user_id": "4", "status": "online"}],
      "sessions": [{"session_id": "me", "status": "idle", "activities": [{"type": 0, "name": "A"}, {"type": 4, "name": "B"}]},
                   {"session_id": "x", "active": true, "activities": [{"type": 4, "name": "C"}, {"type": 2, "name": "D"},
                                                                      {"type": 0, "name": "E"}]}]})"));
    ASSERT_EQ(store.channels.at(Id(50)).recipients.size(), 1u) << "ids without a stored user are skipped";
    EXPECT_EQ(store.presences.at(Id(1)).status, "idle");
    EXPECT_EQ(store.presences.at(Id(2)).status, "online");
    EXPECT_FALSE(store.presences.contains(Id(4))) << "merged friends take the place of presences";
    EXPECT_FALSE(store.presences.contains(Id(7))) << "my own presence is never stored";
    EXPECT_EQ(store.voice_channel_users.at(Id(30)), ids({1}));
    EXPECT_EQ(store.status, "idle");
    std::vector<std::string> names;
    for (const auto& activity : store.activities) names.push_back(activity.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "D"}));
}

// A conversation listing its people whole makes those not yet known known
// (a DM row then shows its person, not a group of two); a known one stays as stored.
TEST(StoreReady, PrivateChannelsWithWholeRecipientsMakeTheirPeopleKnown) {
    Store store;
    store.apply_ready(js(R"({
      "user": {"id": "7", "username": "me"},
      "users": [{"id": "1", "username": "one"}],
      "private_channels": [{"id": "50", "type": 1, "recipients": [{"id": "5", "username": "system", "system": true}]},
                           {"id": "51", "type": 1, "recipients": [{"id": "1", "username": "renamed"}]}]})"));
    ASSERT_TRUE(store.users.contains(Id(5)));
    EXPECT_EQ(store.users.at(Id(5)).username, "system");
    EXPECT_EQ(store.users.at(Id(1)).username, "one") << "a stored user is kept";
    EXPECT_EQ(store.channels.at(Id(51)).recipients.front().username, "renamed") << "the channel keeps its own copy";
}

TEST(StoreReady, SecondReadyRebuildsChannelsAndMarksListsOutdated) {
    Store store;
    const auto first = js(R"({"user": {"id": "7", "username": "me"}, "users": [{"id": "1", "username": "one"}],
                              "guilds": [{"id": "3", "name": "G", "channels": [{"id": "30", "type": 0}]}]})");
    store.apply_ready(first);
    store.apply_message_page(Id(30), std::nullopt, {testing::message(100, 30)});
    store.upsert_channel(js(R"({"id": "31", "type": 0, "guild_id": "3"})"));

    store.apply_ready(js(R"({"user": {"id": "7", "username": "me"},
                             "guilds": [{"id": "3", "name": "G", "channels": [{"id": "30", "type": 0}]}]})"));
    EXPECT_FALSE(store.channels.contains(Id(31))) << "channels are rebuilt from scratch";
    EXPECT_TRUE(store.messages.at(Id(30)).outdated);
    EXPECT_EQ(store.messages.at(Id(30)).messages.size(), 1u);
    EXPECT_TRUE(store.users.contains(Id(1))) << "users stay";
}

TEST(StoreReady, ReadyWithoutUserDropsTheEarlierOne) {
    Store store = testing::store_with_me(7);
    store.apply_ready(js(R"({"user": 5, "session_id": 3})"));
    EXPECT_FALSE(store.me);
    EXPECT_FALSE(store.session_id);
    EXPECT_EQ(store.status, "online");
}

}  // namespace
}  // namespace kestrava
