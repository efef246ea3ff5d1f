#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using testing::js;
using testing::store_with_me;

constexpr std::uint64_t kView = permission::view_channel;

// Guild 5, me = 1 with roles 10 and 12. @everyone may view and send.
Store permissions_fixture() {
    Store store = store_with_me(1);
    store.apply_guild_create(js(R"({
      "id": "5", "name": "G", "owner_id": "99",
      "roles": [{"id": "5", "permissions": "3072", "position": 0},
                {"id": "10", "permissions": "0", "position": 3},
                {"id": "11", "permissions": "8", "position": 7, "hoist": false},
                {"id": "12", "permissions": "0", "position": 5}],
      "channels": [
        {"id": "100", "type": 0},
        {"id": "101", "type": 0, "permission_overwrites": [
           {"id": "5", "type": 0, "allow": "0", "deny": "1024"},
           {"id": "10", "type": 0, "allow": "1024", "deny": "0"}]},
        {"id": "102", "type": 0, "permission_overwrites": [
           {"id": "12", "type": 0, "allow": "0", "deny": "1024"},
           {"id": "10", "type": 0, "allow": "1024", "deny": "0"}]},
        {"id": "103", "type": 0, "permission_overwrites": [{"id": "1", "type": "member", "allow": "0", "deny": "1024"}]},
        {"id": "104", "type": 0, "permission_overwrites": [{"id": "1", "type": "1", "allow": "0", "deny": "1024"}]},
        {"id": "105", "type": 0, "permission_overwrites": [
           {"id": "1", "type": 1, "allow": "0", "deny": "1024"},
           {"id": "1", "type": 1, "allow": "1024", "deny": "0"}]},
        {"id": "106", "type": 0, "permission_overwrites": [{"id": "5", "type": 0, "allow": "0", "deny": "1024"}]},
        {"id": "107", "type": 6},
        {"id": "108", "type": 0, "flags": 131072},
        {"id": "109", "type": 0, "permission_overwrites": [{"id": "5", "type": 0, "allow": "0", "deny": "2048"}]}
      ],
      "threads": [
        {"id": "200", "type": 11, "parent_id": "106"},
        {"id": "201", "type": 11, "parent_id": "999", "permission_overwrites": [
           {"id": "5", "type": 0, "allow": "0", "deny": "1024"}]},
        {"id": "202", "type": 11, "parent_id": "109"}
      ]})"));
    store.my_roles[Id(5)] = {Id(10), Id(12)};
    store.upsert_channel(js(R"({"id": "300", "type": 1, "recipients": []})"));
    return store;
}

TEST(StorePermissions, ViewChannelFollowsOverwritesInOrder) {
    Store store = permissions_fixture();
    struct Case {
        std::uint64_t channel;
        bool viewable;
        const char* why;
    };
    const Case cases[] = {
        {100, true, "no overwrites"},
        {101, true, "a role allow beats the @everyone deny"},
        {102, true, "role denies are applied before role allows"},
        {103, false, "member overwrite sent as \"member\""},
        {104, true, "type \"1\" as a string is a role overwrite of a role I lack"},
        {105, false, "only the first member overwrite applies"},
        {106, false, "@everyone denied"},
        {107, false, "type 6 is never viewable"},
        {108, false, "flag 0x20000 hides the channel"},
        {200, false, "a thread uses its parent's overwrites"},
        {201, false, "a thread whose parent is unknown uses its own"},
        {300, true, "a DM"},
        {999, false, "unknown channel"},
    };
    for (const auto& c : cases) EXPECT_EQ(store.can_view_channel(Id(c.channel)), c.viewable) << c.why;
}

TEST(StorePermissions, GuildBaseForOwnerAdministratorAndMissingRoles) {
    Store store = permissions_fixture();
    EXPECT_EQ(store.my_guild_permissions(Id(5)), 3072u);

    store.my_roles[Id(5)].push_back(Id(11));
    EXPECT_EQ(store.my_guild_permissions(Id(5)), permission::all);
    EXPECT_EQ(store.channel_permissions(store.channels.at(Id(106)), permission::all), permission::all)
        << "an administrator passes every overwrite";

    store.my_roles.erase(Id(5));
    EXPECT_EQ(store.my_guild_permissions(Id(5)), std::nullopt);
    EXPECT_EQ(store.guild_permissions(Id(5)), 3072u) << "@everyone alone while my roles are unknown";
    EXPECT_EQ(store.channel_permissions(store.channels.at(Id(100)), 3072), std::nullopt);
    EXPECT_TRUE(store.can_view_channel(Id(100)));
    EXPECT_FALSE(store.can_view_channel(Id(106))) << "an @everyone deny still hides it";

    store.guilds.at(Id(5)).owner_id = Id(1);
    EXPECT_EQ(store.my_guild_permissions(Id(5)), permission::all) << "the owner, even without roles";
    EXPECT_EQ(store.my_highest_role_position(Id(5)), std::numeric_limits<std::int64_t>::max());

    store.guilds.at(Id(5)).owner_id = Id(99);
    store.guilds.at(Id(5)).roles.clear();
    store.my_roles[Id(5)] = {};
    EXPECT_EQ(store.my_guild_permissions(Id(5)), 0u) << "no roles at all once mine are known";
    EXPECT_EQ(store.my_guild_permissions(Id(77)), std::nullopt);
    EXPECT_EQ(store.guild_permissions(Id(77)), 0u);
}

TEST(StorePermissions, SendingAndPrivateChannels) {
    Store store = permissions_fixture();
    const auto& channels = store.channels;
    EXPECT_TRUE(store.can_send_messages(channels.at(Id(100))));
    EXPECT_FALSE(store.can_send_messages(channels.at(Id(109))));
    EXPECT_FALSE(store.can_send_messages(channels.at(Id(202))))
        << "threads need SEND_MESSAGES_IN_THREADS, which @everyone lacks";
    EXPECT_TRUE(store.is_private_channel(channels.at(Id(106))));
    EXPECT_FALSE(store.is_private_channel(channels.at(Id(100))));

    const auto& dm = channels.at(Id(300));
    EXPECT_FALSE(store.is_private_channel(dm));
    EXPECT_TRUE(store.can_send_messages(dm));
    EXPECT_EQ(store.my_channel_permissions(dm), std::nullopt);
    EXPECT_EQ(store.my_channel_permissions(channels.at(Id(101))), 3072u);
}

TEST(StorePermissions, HighestRolePositionAndOwnerCrown) {
    Store store = permissions_fixture();
    EXPECT_EQ(store.my_highest_role_position(Id(5)), 5);
    EXPECT_EQ(store.owner_crown(Id(5)), Id(99));
    store.guilds.at(Id(5)).roles[2].hoist = true;  // role 11: administrator
    EXPECT_EQ(store.owner_crown(Id(5)), std::nullopt);
    EXPECT_EQ(store.owner_crown(Id(6)), std::nullopt);
}

TEST(StorePermissions, MurmurHashMatchesReferenceVectors) {
    EXPECT_EQ(store::murmur3_32(""), 0u);
    EXPECT_EQ(store::murmur3_32("hello"), 0x248bfa47u);
    EXPECT_EQ(store::murmur3_32("The quick brown fox jumps over the lazy dog"), 0x2e4ff723u);
    EXPECT_EQ(store::murmur3_32("abc"), 0xb3dd93fau);
}

TEST(StorePermissions, MemberListIdHashesSortedOverwriteEntries) {
    Store store = permissions_fixture();
    EXPECT_EQ(store.member_list_id(Id(100)), (MemberListKey{Id(5), "everyone"}));
    // allow:10 and deny:5, hashed as "allow:10,deny:5".
    EXPECT_EQ(store.member_list_id(Id(101)), (MemberListKey{Id(5), "1132789514"}));
    EXPECT_EQ(store.member_list_id(Id(300)), std::nullopt) << "a DM has no member list";

    store.upsert_channel(js(R"({"id": "110", "type": 0, "guild_id": "5", "permission_overwrites": [
        {"id": "20", "type": 0, "allow": "1024", "deny": "0"},
        {"id": "5", "type": 0, "allow": "0", "deny": "1024"},
        {"id": "10", "type": 0, "allow": "1024", "deny": "0"},
        {"id": "30", "type": 0, "allow": "2048", "deny": "0"}]})"));
    EXPECT_EQ(store.member_list_id(Id(110))->list_id, "3828401774") << "allow:10,allow:20,deny:5";

    store.guilds.at(Id(5)).roles[0].permissions.clear();
    EXPECT_EQ(store.member_list_id(Id(100))->list_id, "0") << "@everyone cannot view and no entries: empty text";
}

}  // namespace
}  // namespace kestrava
