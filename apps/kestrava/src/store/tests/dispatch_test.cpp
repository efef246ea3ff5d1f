/*
 * Feeds gateway events, given as a name and JSON text, through apply_dispatch and checks both the
 * store afterwards and the returned outcome. The first test plays one long session into a single
 * store, so each step builds on the state left by those before it. Most later tests start from
 * guild_store, which signs in user 1 and loads an empty message list, and then look at one event
 * or rule. The last one starts from a bare store and reads the log to see how unreadable records
 * are reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "discord/gateway/tests/log_capture.hpp"
#include "store/dispatch.hpp"
#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using store::apply_dispatch;
using store::DispatchOutcome;
using testing::js;

constexpr std::uint64_t kGuild = 100;
constexpr std::uint64_t kChannel = 110;

// One event of the session: `before` may prepare the store and can be empty, then the event is
// applied, and `check` gets the changed store with the outcome of that one event.
struct Step {
    std::string_view name;
    std::string_view data;
    std::function<void(Store&)> before;  // the shell's own work between dispatches
    std::function<void(const Store&, const DispatchOutcome&)> check;
};

// Works only while channel 110 has a list, since `at` throws for an unknown key. In the session
// that is from the MESSAGE_CREATE step until CHANNEL_DELETE.
const discord::model::Message& only_message(const Store& store) {
    const auto& list = store.messages.at(Id(kChannel)).messages;
    EXPECT_EQ(list.size(), 1u);
    return list.front();
}

// The steps can't be reordered freely. For example, the update, the reaction and the delete all
// refer to message 5000, and the second GUILD_DELETE needs guild 200 to have survived the first.
TEST(StoreDispatch, RealisticSequenceReachesTheStore) {
    const std::vector<Step> steps = {
        {"READY",
         R"({"user": {"id": "1", "username": "me"}, "session_id": "s1",
             "users": [{"id": "2", "username": "ann"}],
             "guilds": [{"id": "100", "name": "Home", "channels": [{"id": "110", "type": 0, "name": "general"}]}],
             "merged_members": [[{"user_id": "1", "roles": ["7"]}]]})",
         {},
         [](const Store& s, const DispatchOutcome& o) {
             EXPECT_TRUE(o.known);
             EXPECT_TRUE(s.is_me(Id(1)));
             EXPECT_EQ(s.guild_ids, std::vector<Id>{Id(kGuild)});
             // The merged_members entry names no guild. Its role 7 ends up on guild 100, the first
             // one in the guilds array, and becomes my role because user 1 is the signed-in user.
             EXPECT_EQ(s.my_roles.at(Id(kGuild)), std::vector<Id>{Id(7)});
         }},
        {"GUILD_CREATE", R"({"id": "200", "name": "Late", "channels": [{"id": "210", "type": 0}]})", {},
         [](const Store& s, const DispatchOutcome&) {
             EXPECT_EQ(s.guild_ids, (std::vector<Id>{Id(200), Id(kGuild)})) << "a new guild goes to the front";
             // Channel 210 carries no guild_id in the event; it takes the id of the guild it
             // arrived in.
             EXPECT_EQ(s.channels.at(Id(210)).guild_id, Id(200));
         }},
        {"MESSAGE_CREATE",
         R"({"id": "5000", "channel_id": "110", "guild_id": "100", "nonce": "n1", "content": "hi",
             "author": {"id": "1", "username": "me"}, "member": {"roles": ["7"]}})",
         [](Store& s) {
             // An empty latest page marks the list as loaded. Without it push_message would refuse
             // the pending copy below and the ASSERT would fail.
             s.apply_message_page(Id(kChannel), std::nullopt, {});
             auto echo = testing::message(4000, kChannel, 1);
             // The nonce is what links this local copy, id 4000, to the event's message 5000; the
             // ids have nothing in common.
             echo.nonce = boost::json::value("n1");
             echo.pending = true;
             ASSERT_TRUE(s.push_message(echo));
         },
         [](const Store& s, const DispatchOutcome& o) {
             // An ASSERT here because the next lines dereference `created`. It leaves just this
             // lambda, so the later steps still run.
             ASSERT_TRUE(o.created);
             EXPECT_TRUE(o.created->stored);
             EXPECT_FALSE(o.created->notify) << "my own message";
             const auto& m = only_message(s);
             EXPECT_EQ(m.id, Id(5000)) << "the echo with the same nonce replaced the pending one";
             EXPECT_FALSE(m.pending);
             EXPECT_EQ(s.channels.at(Id(kChannel)).last_message_id, Id(5000));
             EXPECT_EQ(s.read_states.at(Id(kChannel)).last_message_id, Id(5000)) << "my message marks the channel read";
             EXPECT_EQ(s.members.at({Id(kGuild), Id(1)}).roles, std::vector<Id>{Id(7)}) << "member with the author";
         }},
        {"MESSAGE_UPDATE", R"({"id": "5000", "channel_id": "110", "content": "hello", "pinned": true})", {},
         [](const Store& s, const DispatchOutcome&) {
             EXPECT_EQ(only_message(s).content, "hello");
             EXPECT_TRUE(only_message(s).pinned);
         }},
        {"MESSAGE_REACTION_ADD", R"({"channel_id": "110", "message_id": "5000", "user_id": "2", "emoji": {"name": "x"}})",
         {},
         [](const Store& s, const DispatchOutcome&) {
             ASSERT_EQ(only_message(s).reactions.size(), 1u);
             EXPECT_EQ(only_message(s).reactions[0].count, 1u);
             // The reaction comes from user 2 while user 1 is signed in, so it is counted but not
             // marked as mine.
             EXPECT_FALSE(only_message(s).reactions[0].me);
         }},
        {"CHANNEL_PINS_UPDATE", R"({"channel_id": "110", "last_pin_timestamp": "2024-01-01T00:00:00Z"})", {},
         [](const Store& s, const DispatchOutcome& o) {
             EXPECT_TRUE(o.known);
             // The event is recognised but leaves the messages alone: the pin set by
             // MESSAGE_UPDATE two steps earlier is still there.
             EXPECT_TRUE(only_message(s).pinned);
         }},
        {"PRESENCE_UPDATE", R"({"user": {"id": "2", "username": "ann2"}, "status": "idle"})", {},
         [](const Store& s, const DispatchOutcome&) {
             EXPECT_EQ(s.status_of(Id(2)), "idle");
             // The user record inside the presence replaces the name "ann" that READY had stored.
             EXPECT_EQ(s.users.at(Id(2)).username, "ann2");
         }},
        {"TYPING_START", R"({"channel_id": "110", "user_id": "2"})", {},
         [](const Store& s, const DispatchOutcome&) { EXPECT_EQ(s.typing.at(Id(kChannel)).size(), 1u); }},
        {"MESSAGE_DELETE", R"({"id": "5000", "channel_id": "110"})", {},
         [](const Store& s, const DispatchOutcome&) { EXPECT_TRUE(s.messages.at(Id(kChannel)).messages.empty()); }},
        {"GUILD_DELETE", R"({"id": "200", "unavailable": true})", {},
         [](const Store& s, const DispatchOutcome& o) {
             EXPECT_TRUE(s.guilds.contains(Id(200))) << "an outage keeps the guild";
             EXPECT_FALSE(o.deleted_guild);
         }},
        {"GUILD_DELETE", R"({"id": "200"})", {},
         [](const Store& s, const DispatchOutcome& o) {
             EXPECT_FALSE(s.guilds.contains(Id(200)));
             // The event names only the guild; its channel 210 has to go with it.
             EXPECT_FALSE(s.channels.contains(Id(210)));
             EXPECT_EQ(o.deleted_guild, Id(200));
         }},
        {"CHANNEL_DELETE", R"({"id": "110", "guild_id": "100"})", {},
         [](const Store& s, const DispatchOutcome& o) {
             EXPECT_FALSE(s.channels.contains(Id(kChannel)));
             EXPECT_FALSE(s.messages.contains(Id(kChannel)));
             EXPECT_TRUE(s.guilds.at(Id(kGuild)).channel_ids.empty());
             EXPECT_EQ(o.deleted_channel, Id(kChannel));
         }},
        {"SOMETHING_NEW", R"({"id": "100", "channel_id": "110", "user_id": "2"})", {},
         [](const Store& s, const DispatchOutcome& o) {
             // The ids in this event match a stored guild, channel and user, yet an unknown event
             // name must leave them untouched and report known as false.
             EXPECT_FALSE(o.known);
             EXPECT_TRUE(s.guilds.contains(Id(kGuild)));
         }},
    };

    Store store;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + std::string(step.data).substr(0, 40));
        // An empty std::function tests as false. Calling one would throw, so steps without
        // preparation are skipped here.
        if (step.before) step.before(store);
        // The event is applied while the arguments are evaluated. Since `check` takes the store by
        // reference, it sees the state after the event.
        step.check(store, apply_dispatch(store, step.name, js(step.data)));
    }
}

// A guild channel with a loaded list, signed in as user 1 with role 7.
Store guild_store() {
    Store store;
    apply_dispatch(store, "READY", js(R"({"user": {"id": "1", "username": "me"},
        "guilds": [{"id": "100", "name": "Home", "channels": [{"id": "110", "type": 0}]}],
        "merged_members": [[{"user_id": "1", "roles": ["7"]}]]})"));
    // Loads the list with an empty page, so that live messages are stored rather than refused.
    store.apply_message_page(Id(kChannel), std::nullopt, {});
    return store;
}

// Builds a message by user 2. `extra` is pasted in after the author object, so it must be empty or
// begin with a comma.
std::string from_ann(std::uint64_t id, std::string_view extra) {
    return R"({"id": ")" + std::to_string(id) + R"(", "channel_id": "110", "guild_id": "100",
               "author": {"id": "2", "username": "ann"})" + std::string(extra) + "}";
}

TEST(StoreDispatch, MessageCreateAsksTheMentionRules) {
    struct Case {
        std::string_view what;
        std::string extra;
        bool mentions;
        bool notify;
        std::uint32_t mention_count;
        bool moves_last_message;
    };
    // Mentioning, notifying and moving the channel's last message are separate results. The
    // ephemeral row shows it: the mention is counted as 1, yet there is no notification and
    // last_message_id does not become 900.
    const Case cases[] = {
        {"plain message, guild default: only mentions", "", false, false, 0, true},
        {"mentions my role", R"(, "mention_roles": ["7"])", true, true, 1, true},
        {"mentions me, ephemeral", R"(, "mentions": [{"id": "1", "username": "me"}], "flags": 64)", true, false, 1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store store = guild_store();
        // Puts the author, user 2, among the typing users, so the empty list checked below must
        // come from the message itself.
        store.typing[Id(kChannel)].push_back({"ann", {}, Id(2)});
        auto outcome = apply_dispatch(store, "MESSAGE_CREATE", js(from_ann(900, c.extra)));
        ASSERT_TRUE(outcome.created);
        EXPECT_EQ(outcome.created->mentions_me, c.mentions);
        EXPECT_EQ(outcome.created->notify, c.notify);
        EXPECT_EQ(store.read_state_mentions(Id(kChannel)), c.mention_count);
        // Compares two truth values: whether the last message is now 900, and whether this row
        // expects that.
        EXPECT_EQ(store.channels.at(Id(kChannel)).last_message_id == Id(900), c.moves_last_message);
        EXPECT_TRUE(store.typing.at(Id(kChannel)).empty()) << "the author stopped typing";
        EXPECT_NE(store.message(Id(kChannel), Id(900)), nullptr);
    }
}

TEST(StoreDispatch, MessageCreateHookRunsBeforeTheRules) {
    Store store = guild_store();
    // The same plain message gives neither a mention nor a notification in the test above. Setting
    // mention_everyone in the hook turns both on, which works only if the hook runs before the
    // rules are asked.
    auto outcome = apply_dispatch(store, "MESSAGE_CREATE", js(from_ann(900, "")), [](discord::model::Message& m) {
        m.mention_everyone = true;
    });
    ASSERT_TRUE(outcome.created);
    EXPECT_TRUE(outcome.created->mentions_me);
    EXPECT_TRUE(outcome.created->notify);
    // The hook edits the message that gets stored, not a copy used for the rules alone.
    EXPECT_TRUE(store.message(Id(kChannel), Id(900))->mention_everyone);
}

TEST(StoreDispatch, UnreadableMessageStillStoresItsMember) {
    Store store = guild_store();
    // The id "x" can't be read as a number, so no message comes out of the event. The member is
    // still stored, because its key needs only guild_id and the author's id, and both are
    // readable.
    auto outcome = apply_dispatch(store, "MESSAGE_CREATE",
                                  js(R"({"id": "x", "guild_id": "100", "author": {"id": "2", "username": "ann"},
                                         "member": {"nick": "Annie"}})"));
    EXPECT_TRUE(outcome.known);
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(store.members.at({Id(kGuild), Id(2)}).nick, "Annie");
    EXPECT_TRUE(store.messages.at(Id(kChannel)).messages.empty());
}

TEST(StoreDispatch, ReadySupplementalFillsMembersVoicePresencesAndChannels) {
    Store store = guild_store();
    // The guild comes from READY beforehand; this event only adds to it. The two presence lists
    // name the user differently, by a plain user_id under guilds and by a nested user object under
    // friends, and both forms must be read.
    apply_dispatch(store, "READY_SUPPLEMENTAL", js(R"({
        "guilds": [{"id": "100", "voice_states": [{"user_id": "2", "channel_id": "120", "self_mute": true}]}],
        "merged_members": [[{"user_id": "2", "nick": "Annie", "roles": ["7"]}]],
        "lazy_private_channels": [{"id": "300", "type": 1, "recipients": [{"id": "3", "username": "bo"}]}],
        "merged_presences": {"guilds": [[{"user_id": "2", "status": "dnd"}]],
                             "friends": [{"user": {"id": "3", "username": "bo"}, "status": "idle"}]}})"));
    EXPECT_EQ(store.members.at({Id(kGuild), Id(2)}).nick, "Annie");
    EXPECT_TRUE(store.voice_flags(Id(120), Id(2)).muted);
    EXPECT_TRUE(store.channels.contains(Id(300)));
    EXPECT_EQ(store.status_of(Id(2)), "dnd");
    EXPECT_EQ(store.status_of(Id(3)), "idle");
}

TEST(StoreDispatch, SmallerDispatchesReachTheirAppliers) {
    Store store = guild_store();
    // The events share one store. User 1 is given role 8 before GUILD_ROLE_CREATE delivers that
    // role, so a member may hold a role id the store has no record of yet.
    const std::pair<std::string_view, std::string_view> dispatches[] = {
        {"THREAD_CREATE", R"({"id": "130", "type": 11, "guild_id": "100", "parent_id": "110"})"},
        {"THREAD_MEMBER_UPDATE", R"({"id": "130", "user_id": "1"})"},
        {"GUILD_MEMBER_UPDATE", R"({"guild_id": "100", "user": {"id": "1", "username": "me"}, "roles": ["8"]})"},
        {"USER_GUILD_SETTINGS_UPDATE", R"({"guild_id": "100", "muted": true})"},
        {"MESSAGE_ACK", R"({"channel_id": "110", "message_id": "50", "mention_count": 2})"},
        {"RELATIONSHIP_ADD", R"({"id": "3", "type": 1, "nickname": "B", "user": {"id": "3", "username": "bo"}})"},
        {"GUILD_ROLE_CREATE", R"({"guild_id": "100", "role": {"id": "8", "name": "mods", "position": 1}})"},
    };
    // `known` says only that the event name is handled. Whether the data arrived is checked below.
    for (const auto& [name, data] : dispatches) EXPECT_TRUE(apply_dispatch(store, name, js(data)).known) << name;

    EXPECT_TRUE(store.joined_threads.contains(Id(130)));
    // The update's role list replaces the one from READY: role 7 is gone, not joined by 8.
    EXPECT_EQ(store.my_roles.at(Id(kGuild)), std::vector<Id>{Id(8)});
    EXPECT_TRUE(store.is_guild_muted(Id(kGuild)));
    EXPECT_EQ(store.read_state_mentions(Id(kChannel)), 2u);
    EXPECT_EQ(store.relationships.at(Id(3)).nickname, "B");
    EXPECT_EQ(store.role_name(Id(kGuild), Id(8)), "mods");
}

TEST(StoreDispatch, RecordThatCannotBeReadIsLoggedWithTheEventName) {
    Store store;
    for (std::string_view name : {"CHANNEL_CREATE", "MESSAGE_CREATE", "RELATIONSHIP_ADD"}) {
        // One payload serves all three events. Its id is not a number, so no record can be built,
        // but the event name is still reported as known.
        const auto data = js(R"({"id": "not a number", "type": 0, "channel_id": "110"})");
        // The capture is made anew for each event and before the dispatch whose log line it has to
        // hold.
        gateway_test::LogCapture log;
        EXPECT_TRUE(apply_dispatch(store, name, data).known);
        const std::string lines = log.text();
        EXPECT_NE(lines.find("WARN  kestrava::store"), std::string::npos) << lines;
        EXPECT_NE(lines.find(std::string(name) + ": skipped a"), std::string::npos) << lines;
        // The expected reason is produced by parsing the same data as a Channel. It is compared
        // for the message and the relationship too, whose id fails in the same way.
        EXPECT_NE(lines.find(discord::model::Channel::deserialize_value_ref(data).error().text()), std::string::npos)
            << lines;
    }
    EXPECT_TRUE(store.channels.empty());
}

}  // namespace
}  // namespace kestrava
