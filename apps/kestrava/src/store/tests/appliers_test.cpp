// Guild, channel, member, voice, settings and people appliers.

#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using testing::js;
using testing::store_with_me;

// Feeds JSON payloads to the store's apply methods and checks its public maps afterwards. Each
// test builds its own store with store_with_me, whose argument is the own user id, and then runs
// one sequence of events, so later checks often rest on what earlier steps left behind. Many
// payloads are partial or wrongly typed on purpose: the checks pin down whether a missing field, a
// null or an unreadable value keeps, clears or skips stored data. Reordering steps can therefore
// change what a check proves.
TEST(StoreGuilds, GuildCreateStoresChannelsThreadsAndRoles) {
    Store store = store_with_me(1);
    // Stored first so that the guild_ids check below can show guild 5 listed ahead of it although
    // it arrived later.
    store.apply_guild_create(js(R"({"id": "8", "name": "Old"})"));
    // Thread 51 has a member object, thread 52 a null one, and the number 4 is no thread at all.
    // The two members use the two ways of naming a user: a nested user object and a bare user_id.
    auto id = store.apply_guild_create(js(R"({"id": "5", "name": "Top", "icon": "i",
        "properties": {"name": 7, "default_message_notifications": 1},
        "channels": [{"id": "50", "type": 0}],
        "threads": [{"id": "51", "type": 11, "member": {}}, {"id": "52", "type": 11, "member": null}, 4],
        "members": [{"user": {"id": "1"}, "roles": ["3"]}, {"user_id": "2", "roles": ["4"]}]})"));
    ASSERT_EQ(id, Id(5));
    const auto& guild = store.guilds.at(Id(5));
    EXPECT_EQ(guild.name, "Top") << "a properties name that is not text keeps the top-level one";
    EXPECT_EQ(guild.icon, std::nullopt) << "properties without a text icon clear it";
    // Channel records go into the store's own map; the guild keeps just their ids, with threads
    // after channels.
    EXPECT_TRUE(guild.channels.empty());
    EXPECT_EQ(guild.channel_ids, (std::vector<Id>{Id(50), Id(51), Id(52)}));
    // The thread payload has no guild_id, so the id comes from the guild that carried it.
    EXPECT_EQ(store.channels.at(Id(51)).guild_id, Id(5));
    // An object under "member" marks the thread as joined, even when empty; a null does not.
    EXPECT_TRUE(store.joined_threads.contains(Id(51)));
    EXPECT_FALSE(store.joined_threads.contains(Id(52)));
    // Only the roles of user 1, the own user, are taken; role 4 of user 2 is left out.
    EXPECT_EQ(store.my_roles.at(Id(5)), (std::vector<Id>{Id(3)}));
    EXPECT_EQ(store.guild_default_notify_levels.at(Id(5)), 1);
    EXPECT_EQ(store.guild_ids, (std::vector<Id>{Id(5), Id(8)}));

    // Adds 53 outside a guild payload, so the second create has a listed channel to drop.
    store.upsert_channel(js(R"({"id": "53", "type": 0, "guild_id": "5"})"));
    store.apply_guild_create(js(R"({"id": "5", "name": "Again", "channels": [{"id": "50", "type": 0}]})"));
    // A repeated create replaces the id list instead of merging it: threads 51 and 52 leave it
    // along with 53.
    EXPECT_EQ(store.guilds.at(Id(5)).channel_ids, (std::vector<Id>{Id(50)}));
    EXPECT_TRUE(store.channels.contains(Id(53))) << "dropped from the list, kept as a channel";
    EXPECT_EQ(store.guild_ids, (std::vector<Id>{Id(5), Id(8)})) << "a known guild keeps its place";

    // An unavailable guild without a name stores no record and returns no id, yet its default
    // notification level is kept.
    EXPECT_EQ(store.apply_guild_create(js(R"({"id": "6", "unavailable": true, "default_message_notifications": 0})")),
              std::nullopt);
    EXPECT_FALSE(store.guilds.contains(Id(6)));
    EXPECT_EQ(store.guild_default_notify_levels.at(Id(6)), 0);
    // With a name the guild is accepted, although it is still marked unavailable.
    EXPECT_EQ(store.apply_guild_create(js(R"({"id": "6", "unavailable": true, "name": "x"})")), Id(6));
}

TEST(StoreGuilds, GuildUpdatesRolesEmojiAndMyRoles) {
    Store store = store_with_me(1);
    store.apply_guild_create(js(R"({"id": "5", "name": "G", "icon": "i", "owner_id": "2",
        "roles": [{"id": "10", "name": "a"}, {"id": "11", "name": "b"}], "emojis": [{"id": "70", "name": "e"}],
        "channels": [{"id": "50", "type": 0}]})"));
    // The icon is missing and the owner id is unreadable; both keep their stored values, "i" and
    // 2.
    store.apply_guild_update(js(R"({"id": "5", "name": "New", "owner_id": "abc"})"));
    EXPECT_EQ(store.guilds.at(Id(5)).icon, "i");
    EXPECT_EQ(store.guilds.at(Id(5)).owner_id, Id(2));
    // An explicit null clears the icon, unlike the missing field above, and the missing name stays
    // "New".
    store.apply_guild_update(js(R"({"id": "5", "icon": null})"));
    EXPECT_EQ(store.guilds.at(Id(5)).icon, std::nullopt);
    EXPECT_EQ(store.guilds.at(Id(5)).name, "New");
    // An update for an unknown guild does not create it.
    store.apply_guild_update(js(R"({"id": "6", "name": "x"})"));
    EXPECT_FALSE(store.guilds.contains(Id(6)));

    store.apply_role_upsert(js(R"({"guild_id": "5", "role": {"id": "10", "name": "a2"}})"));
    // Deleting a role the guild does not have changes nothing, so two roles remain: 11, then the
    // renamed 10.
    store.apply_role_delete(js(R"({"guild_id": "5", "role_id": "99"})"));
    const auto& roles = store.guilds.at(Id(5)).roles;
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_EQ(roles.back().name, "a2") << "an updated role moves to the end";

    // A value that is not an array leaves the emoji list alone, whereas the empty array below
    // clears it.
    store.apply_emojis_update(js(R"({"guild_id": "5", "emojis": "x"})"));
    EXPECT_EQ(store.guilds.at(Id(5)).emojis.size(), 1u);
    store.apply_emojis_update(js(R"({"guild_id": "5", "emojis": []})"));
    EXPECT_TRUE(store.guilds.at(Id(5)).emojis.empty());

    // The event is about user 2, so it must not be taken for the own roles.
    store.apply_my_member_roles(js(R"({"guild_id": "5", "user": {"id": "2"}, "roles": ["7"]})"));
    EXPECT_FALSE(store.my_roles.contains(Id(5)));
    // Text and number ids are both read and "x" is dropped, which leaves 1 and 2.
    store.apply_my_member_roles(js(R"({"guild_id": "5", "user": {"id": "1"}, "roles": ["1", "x", 2]})"));
    EXPECT_EQ(store.my_roles.at(Id(5)), (std::vector<Id>{Id(1), Id(2)}));

    // Gives channel 50 a message list, without which the last check after the delete would have
    // nothing to find.
    store.apply_message_page(Id(50), std::nullopt, {testing::message(9, 50)});
    store.apply_guild_delete(Id(5));
    EXPECT_FALSE(store.guilds.contains(Id(5)));
    EXPECT_FALSE(store.channels.contains(Id(50)));
    EXPECT_TRUE(store.guild_ids.empty());
    EXPECT_FALSE(store.my_roles.contains(Id(5)));
    EXPECT_TRUE(store.messages.contains(Id(50))) << "message lists stay";
}

TEST(StoreGuilds, MembersPassiveUpdatesAndPresences) {
    Store store = store_with_me(1);
    // Stored beforehand so that the passive update below can be seen not to overwrite a known
    // user.
    store.users[Id(2)] = testing::user(2, "kept");
    store.upsert_channel(js(R"({"id": "50", "type": 0, "guild_id": "5"})"));
    store.apply_passive_update(js(R"({"guild_id": "5",
        "updated_channels": [{"id": "50", "last_message_id": "0"}, {"id": "99", "last_message_id": "7"}],
        "updated_members": [{"user": {"id": "2", "username": "new"}, "nick": null, "roles": "x"}]})"));
    // Id 0 is a readable value here and is stored, not treated as missing.
    EXPECT_EQ(store.channels.at(Id(50)).last_message_id, Id(0));
    // A passive update changes channels the store holds but does not create channel 99.
    EXPECT_FALSE(store.channels.contains(Id(99)));
    EXPECT_EQ(store.users.at(Id(2)).username, "kept");
    // A null nick and roles that are not a list still give a member entry, equal to a default one.
    EXPECT_EQ(store.members.at({Id(5), Id(2)}), GuildMember{});

    // Only a strictly later time replaces a presence: the second 10 and the 9 both lose to the
    // first 10, so "a" stays.
    for (auto [time, status] : {std::pair{10, "a"}, {10, "b"}, {9, "c"}}) {
        store.apply_presence(js(R"({"user_id": "3", "status": ")" + std::string(status) +
                                R"(", "processed_at_timestamp": )" + std::to_string(time) + "}"));
    }
    EXPECT_EQ(store.presences.at(Id(3)).status, "a");
    // Without a timestamp the presence is applied anyway. The missing status becomes "offline" and
    // the stored time stays 10, not 0.
    store.apply_presence(js(R"({"user_id": "3"})"));
    EXPECT_EQ(store.presences.at(Id(3)).status, "offline");
    EXPECT_EQ(store.presence_times.at(Id(3)), 10u);

    store.apply_presence_update(js(R"({"user": {"id": "2"}, "status": "idle"})"));
    EXPECT_EQ(store.users.at(Id(2)).username, "kept") << "an id-only user replaces nothing";
    store.apply_presence_update(js(R"({"user": {"id": "2", "username": "renamed"}, "status": "idle"})"));
    EXPECT_EQ(store.users.at(Id(2)).username, "renamed");
    // An update about the own user is left out of both the users and the presences.
    store.apply_presence_update(js(R"({"user": {"id": "1", "username": "me2"}, "status": "idle"})"));
    EXPECT_FALSE(store.users.contains(Id(1)));
    EXPECT_FALSE(store.presences.contains(Id(1)));
}

// Whether a thread member added by THREAD_MEMBERS_UPDATE is the own user (id 123).
TEST(StoreChannels, AnAddedThreadMemberIsTheOwnUserOnlyByAWellFormedId) {
    // The id is raw JSON text pasted into the payload, so the quotes in a case decide whether it
    // is sent as text or as a number.
    struct Case {
        const char* user_id;
        bool own;
    };
    // 18446744073709551739 is 2^64 + 123, so a parser that let it wrap around would read 123 and
    // take it for the own user. A leading plus is accepted, but a lone plus, a minus sign or
    // trailing letters are not.
    for (const auto c : {Case{"123", true}, Case{R"("123")", true}, Case{R"("+123")", true}, Case{R"("-123")", false},
                         Case{R"("+")", false}, Case{R"("12a")", false}, Case{R"("18446744073709551739")", false},
                         Case{"-123", false}, Case{"null", false}, Case{R"("124")", false}}) {
        SCOPED_TRACE(c.user_id);
        // A new store for each case keeps a thread joined in one case from passing the next.
        Store store = store_with_me(123);
        store.apply_thread_members_update(
            js(std::string(R"({"id": "60", "added_members": [{"user_id": )") + c.user_id + "}]}"));
        EXPECT_EQ(store.joined_threads.contains(Id(60)), c.own);
    }
}

TEST(StoreChannels, ThreadsRecipientsAcksAndTyping) {
    Store store = store_with_me(1);
    // An array has no fields to read; the call has to come back without harm for the rest to run.
    store.upsert_channel(js(R"([7, 11])"));
    // The thread takes its guild from the sync event, and the entry for 60 under "members" marks
    // it as joined.
    store.apply_thread_list_sync(js(R"({"guild_id": "5", "threads": [{"id": "60", "type": 11}],
                                        "members": [{"id": "60"}]})"));
    EXPECT_EQ(store.channels.at(Id(60)).guild_id, Id(5));
    EXPECT_TRUE(store.joined_threads.contains(Id(60)));
    // The own user is both added and removed in one event, and the removal wins. The id "+1" reads
    // as 1.
    store.apply_thread_members_update(js(R"({"id": "60", "added_members": [{"user_id": 1}], "removed_member_ids": ["+1"]})"));
    EXPECT_FALSE(store.joined_threads.contains(Id(60)));

    store.upsert_channel(js(R"({"id": "70", "type": 3, "recipients": [{"id": "2", "username": "b"}, {"id": "3", "username": "c"}]})"));
    // Recipient 2 is already there and must not be listed twice, the own user is not added, and
    // false as the last argument removes 3. That leaves one recipient.
    store.apply_recipient_change(js(R"({"channel_id": "70", "user": {"id": "2", "username": "b"}})"), true);
    store.apply_recipient_change(js(R"({"channel_id": "70", "user": {"id": "1", "username": "me"}})"), true);
    store.apply_recipient_change(js(R"({"channel_id": "70", "user": {"id": "3", "username": "c"}})"), false);
    ASSERT_EQ(store.channels.at(Id(70)).recipients.size(), 1u);
    EXPECT_EQ(store.channels.at(Id(70)).recipients[0].id, Id(2));

    // Starts with message 50 read and 4 mentions, so an ack for 40 would be a step back.
    store.read_states[Id(70)] = {Id(50), 4};
    store.apply_message_ack(js(R"({"channel_id": "70", "message_id": "40", "mention_count": 1})"));
    EXPECT_EQ(store.read_states.at(Id(70)), (ReadState{Id(50), 4})) << "an older ack does not move back";
    // A manual ack may move back, and without a mention_count the count becomes 0.
    store.apply_message_ack(js(R"({"channel_id": "70", "message_id": "40", "manual": true})"));
    EXPECT_EQ(store.read_states.at(Id(70)), (ReadState{Id(40), 0}));
    // An unreadable message id keeps 40, but the mention count from the same event is still taken.
    store.apply_message_ack(js(R"({"channel_id": "70", "message_id": "x", "mention_count": 2})"));
    EXPECT_EQ(store.read_states.at(Id(70)), (ReadState{Id(40), 2}));

    // User 2 now has a nickname, which wins over the global_name "G" in channel 70.
    store.relationships[Id(2)].nickname = "Bee";
    store.apply_typing_start(js(R"({"channel_id": "70", "user_id": "1"})"));
    EXPECT_FALSE(store.typing.contains(Id(70))) << "my own typing is not shown";
    store.apply_typing_start(js(R"({"channel_id": "70", "user_id": "2", "member": {"user": {"global_name": "G"}}})"));
    // A member nick is used even when empty, ahead of the nickname "Bee".
    store.apply_typing_start(js(R"({"channel_id": "80", "user_id": "2", "member": {"nick": ""}})"));
    // Nothing is known about user 9, so the name falls back to "Someone".
    store.apply_typing_start(js(R"({"channel_id": "80", "user_id": "9"})"));
    EXPECT_EQ(store.typing.at(Id(70)).front().name, "Bee");
    EXPECT_EQ(store.typing.at(Id(80)).front().name, "");
    EXPECT_EQ(store.typing.at(Id(80)).back().name, "Someone");
    store.clear_typing(Id(80), Id(2));
    EXPECT_EQ(store.typing.at(Id(80)).size(), 1u);
}

TEST(StoreVoice, JoinsMovesLeavesAndCarriedMembers) {
    Store store = store_with_me(1);
    store.upsert_channel(js(R"({"id": "30", "type": 2, "guild_id": "5"})"));
    // The state names no guild, and "deaf" is text instead of a boolean, so it sets no flag. The
    // server's mute alone sets muted, server_mute and server_restricted.
    store.apply_voice_state_update(js(R"({"user_id": "2", "channel_id": "30", "self_mute": false, "mute": true,
                                          "deaf": "yes", "member": {"user": {"id": "2", "username": "b"}, "nick": "B"}})"));
    EXPECT_EQ(store.user_voice_channels.at({Id(5), Id(2)}), Id(30)) << "scope from the stored channel";
    EXPECT_EQ(store.voice_flags(Id(30), Id(2)), (VoiceFlags{.muted = true, .server_restricted = true, .server_mute = true}));
    EXPECT_EQ(store.users.at(Id(2)).username, "b");
    EXPECT_FALSE(store.members.contains({Id(5), Id(2)})) << "no guild_id in the state: no member";

    store.apply_voice_state(true, Id(5), js(R"({"user_id": "3", "channel_id": "30"})"));
    // The same state twice must not list user 3 twice in channel 30.
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "3", "channel_id": "30"})"));
    // Moves user 2 from 30 to 31, which clears the list entry and flags in 30. The state now
    // carries its guild_id, so the member is stored as well.
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "2", "channel_id": "31", "guild_id": "5",
                                                 "member": {"user": {"id": "2", "username": "b"}, "roles": ["4"]}})"));
    EXPECT_EQ(store.voice_channel_users.at(Id(30)), (std::vector<Id>{Id(3)}));
    EXPECT_EQ(store.voice_channel_users.at(Id(31)), (std::vector<Id>{Id(2)}));
    EXPECT_EQ(store.voice_flags(Id(30), Id(2)), VoiceFlags{});
    EXPECT_EQ(store.members.at({Id(5), Id(2)}).roles, (std::vector<Id>{Id(4)}));

    // This entry is kept under an empty scope beside the one for guild 5, so user 3 is now in two
    // channels at once.
    store.apply_voice_state(false, Id(), js(R"({"user_id": "3", "channel_id": "90"})"));
    EXPECT_TRUE(store.user_voice_channels.contains({std::nullopt, Id(3)})) << "an unknown channel has no guild";
    EXPECT_TRUE(store.user_voice_channels.contains({Id(5), Id(3)})) << "one channel per scope";

    // A state without a channel_id is a leave; it ends the entry in guild 5, and user 3 was the
    // last one in channel 30.
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "3"})"));
    EXPECT_FALSE(store.voice_channel_users.contains(Id(30))) << "the last one out removes the list";
    // An empty username is not enough to store a user.
    store.apply_voice_state(true, Id(5), js(R"({"user_id": "4", "member": {"user": {"id": "4", "username": ""}}})"));
    EXPECT_FALSE(store.users.contains(Id(4)));

    // Removal by user id has to find channel 31 itself and clear both the list and the voice
    // state.
    store.apply_passive_update(js(R"({"guild_id": "5", "removed_voice_states": ["2"]})"));
    EXPECT_FALSE(store.voice_channel_users.contains(Id(31)));
    EXPECT_FALSE(store.voice_states.contains({Id(31), Id(2)}));
}

TEST(StoreSettings, UserGuildSettingsEntries) {
    Store store = store_with_me(1);
    // A level set beforehand, to show that an entry without message_notifications does not reset
    // it.
    store.guild_notify_levels[Id(5)] = 2;
    // The nulls read as defaults, so the guild settings equal a default GuildSettings. The last
    // override has no channel_id to be stored under.
    store.apply_user_guild_settings(js(R"({"guild_id": "5", "muted": true, "mute_config": null, "mobile_push": null,
        "channel_overrides": [{"channel_id": "50", "message_notifications": 3, "muted": true,
                               "mute_config": {"end_time": "2030-01-01T00:00:00Z"}},
                              {"channel_id": "51", "message_notifications": 2, "flags": 4096}, {"muted": true}]})"));
    EXPECT_TRUE(store.muted_guilds.contains(Id(5)));
    EXPECT_EQ(store.guild_settings.at(Id(5)), GuildSettings{});
    EXPECT_EQ(store.guild_notify_levels.at(Id(5)), 2) << "no level sent keeps the stored one";
    EXPECT_FALSE(store.channel_notify_levels.contains(Id(50))) << "3 follows the guild";
    EXPECT_EQ(store.channel_notify_levels.at(Id(51)), 2);
    EXPECT_EQ(store.channel_flags.at(Id(50)), 0u) << "an override without flags stores 0";
    EXPECT_EQ(store.channel_mute_ends.at(Id(50)), "2030-01-01T00:00:00Z");

    store.apply_user_guild_settings(js(R"({"guild_id": "5", "muted": false, "mobile_push": false,
                                           "message_notifications": 3, "flags": 16384})"));
    EXPECT_FALSE(store.muted_guilds.contains(Id(5)));
    EXPECT_FALSE(store.guild_settings.at(Id(5)).mobile_push);
    EXPECT_EQ(store.guild_settings.at(Id(5)).flags, 16384u);
    // For a guild the level 3 is stored as sent, while for channel 50 above it left no entry.
    EXPECT_EQ(store.guild_notify_levels.at(Id(5)), 3);

    // A null guild_id and, further down, a missing one both select the entry for DMs. Flag 2048
    // pins channel 9, and sending 0 unpins it but keeps an entry with the value 0.
    store.apply_user_guild_settings(js(R"({"guild_id": null, "channel_overrides": [{"channel_id": "9", "flags": 2048}]})"));
    EXPECT_TRUE(store.pinned_dms.contains(Id(9)));
    EXPECT_FALSE(store.channel_flags.contains(Id(9))) << "the DM entry keeps to its own maps";
    store.apply_user_guild_settings(js(R"({"channel_overrides": [{"channel_id": "9", "flags": 0}]})"));
    EXPECT_FALSE(store.pinned_dms.contains(Id(9)));
    EXPECT_EQ(store.dm_channel_flags.at(Id(9)), 0u);

    // An "entries" field that is no array gives an empty list, while a bare array is taken as the
    // entries themselves.
    EXPECT_TRUE(store::user_guild_settings_entries(js(R"({"entries": 5})")).empty());
    EXPECT_EQ(store::user_guild_settings_entries(js(R"([{}, {}])")).size(), 2u);
}

TEST(StorePeople, RelationshipsAndSessions) {
    Store store = store_with_me(1);
    store.apply_relationship_upsert(js(R"({"id": "5", "type": 1, "nickname": "Old", "since": "2020",
                                           "user_ignored": true, "user": {"id": "5", "username": "five"}})"));
    // Sent without since, user_ignored and user, which must all survive from the first upsert.
    store.apply_relationship_upsert(js(R"({"id": "5", "type": 1, "nickname": "Bo"})"));
    const auto& kept = store.relationships.at(Id(5));
    EXPECT_EQ(kept.nickname, "Bo");
    EXPECT_EQ(kept.since, "2020");
    EXPECT_TRUE(kept.user_ignored);
    EXPECT_EQ(kept.user->username, "five");
    // The nickname is the exception to that: leaving it out clears it.
    store.apply_relationship_upsert(js(R"({"id": "5", "type": 1})"));
    EXPECT_EQ(store.relationships.at(Id(5)).nickname, std::nullopt) << "no nickname clears it";
    // Removing an unknown relationship does nothing; removing 5 drops the relationship but not the
    // user record.
    store.apply_relationship_remove(js(R"({"id": "6"})"));
    store.apply_relationship_remove(js(R"({"id": "5"})"));
    EXPECT_TRUE(store.relationships.empty());
    EXPECT_TRUE(store.users.contains(Id(5)));

    store.status = "online";
    // Set so that the emptiness check at the end has something to prove.
    store.activities = {discord::model::Activity{}};
    store.apply_sessions_replace(js(R"([{"session_id": "a", "status": "idle"}, {"session_id": "b", "status": "dnd"}])"));
    EXPECT_EQ(store.status, "idle");
    // The "all" session is chosen over the first one, or the status would become "dnd". Its status
    // is a number, so the stored "idle" stays.
    store.apply_sessions_replace(js(R"([{"session_id": "b", "status": "dnd"}, {"session_id": "all", "status": 4}])"));
    EXPECT_EQ(store.status, "idle") << "a status that is not text";
    // With no sessions left the last status is kept.
    store.apply_sessions_replace(js(R"([])"));
    EXPECT_EQ(store.status, "idle");
    EXPECT_TRUE(store.activities.empty());
}

}  // namespace
}  // namespace kestrava
