// Reactions, poll votes, mentions and notification levels.

#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using discord::model::Message;
using testing::js;
using testing::message;

Store store_with_message() {
    Store store = testing::store_with_me(1);
    Message m = message(10, 5);
    discord::model::Poll poll;
    poll.answers.resize(2);
    m.poll = poll;
    store.apply_message_page(Id(5), std::nullopt, {m});
    return store;
}

std::string reaction(const char* user, const char* emoji) {
    return std::string(R"({"channel_id": "5", "message_id": "10", "user_id": ")") + user + R"(", "emoji": )" + emoji + "}";
}

const std::vector<discord::model::Reaction>& reactions(const Store& store) {
    return store.message(Id(5), Id(10))->reactions;
}

TEST(StoreReactions, AddAndRemoveCountMineOnce) {
    Store store = store_with_message();
    const char* heart = R"({"name": "❤"})";
    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("1", heart)));
    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("1", heart)));
    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("2", heart)));
    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("3", heart)));
    ASSERT_EQ(reactions(store).size(), 1u);
    EXPECT_EQ(reactions(store)[0].count, 3u);
    EXPECT_TRUE(reactions(store)[0].me);

    store.apply_reaction("MESSAGE_REACTION_REMOVE", js(reaction("1", heart)));
    store.apply_reaction("MESSAGE_REACTION_REMOVE", js(reaction("1", heart)));
    EXPECT_EQ(reactions(store)[0].count, 2u) << "my second remove finds me not set";
    EXPECT_FALSE(reactions(store)[0].me);

    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("2", R"({"id": "77", "name": "a"})")));
    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("2", R"({"id": "77", "name": "b"})")));
    store.apply_reaction("MESSAGE_REACTION_ADD", js(reaction("2", R"({"name": "a"})")));
    store.apply_reaction("MESSAGE_REACTION_ADD", js(R"({"channel_id": "5", "message_id": "10", "user_id": "2"})"));
    ASSERT_EQ(reactions(store).size(), 4u);
    EXPECT_EQ(reactions(store)[1].count, 2u) << "custom emoji match by id";
    EXPECT_EQ(reactions(store)[2].emoji.name, "a") << "a unicode name never matches a custom emoji";
    EXPECT_FALSE(reactions(store)[3].emoji.name) << "no emoji: one with neither id nor name";

    store.apply_reaction("MESSAGE_REACTION_REMOVE", js(reaction("2", R"({"name": "a"})")));
    EXPECT_EQ(reactions(store).size(), 3u) << "a count of 1 goes away";
    store.apply_reaction("MESSAGE_REACTION_REMOVE_EMOJI", js(reaction("2", R"({"id": "77"})")));
    store.apply_reaction("MESSAGE_REACTION_REMOVE_EMOJI", js(reaction("2", R"({"id": "78"})")));
    EXPECT_EQ(reactions(store).size(), 2u);
    store.apply_reaction("MESSAGE_REACTION_ADD", js(R"({"channel_id": "5", "message_id": "11", "user_id": "2"})"));
    store.apply_reaction("MESSAGE_REACTION_REMOVE_ALL", js(reaction("2", "null")));
    EXPECT_TRUE(reactions(store).empty());
}

TEST(StoreReactions, AddManyAppliesEachUser) {
    Store store = store_with_message();
    store.apply_add_many("MESSAGE_REACTION_ADD_MANY", js(R"({"channel_id": "5", "message_id": "10",
        "reactions": [{"emoji": {"name": "E"}, "users": ["7", "8", "1"]}, {"emoji": {"name": "F"}, "users": 3}, 4]})"));
    ASSERT_EQ(reactions(store).size(), 1u);
    EXPECT_EQ(reactions(store)[0].count, 3u);
    EXPECT_TRUE(reactions(store)[0].me);

    store.apply_add_many("MESSAGE_POLL_VOTE_ADD_MANY", js(R"({"channel_id": "5", "message_id": "10",
        "votes": [{"answer_id": 1, "users": ["7", "1", "1"]}]})"));
    const auto& counts = store.message(Id(5), Id(10))->poll->results->answer_counts;
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].count, 2u) << "my own vote counts once";
    EXPECT_TRUE(counts[0].me_voted);

    store.apply_poll_vote(true, js(R"({"channel_id": "5", "message_id": "10", "user_id": "7", "answer_id": "1"})"));
    EXPECT_EQ(counts[0].count, 2u) << "an answer id given as text is ignored";
    store.apply_poll_vote(false, js(R"({"channel_id": "5", "message_id": "10", "user_id": "1", "answer_id": 1})"));
    EXPECT_EQ(counts[0].count, 1u);
}

// Guild 5: category 50 > channel 51 > thread 52; me = 1 with role 3.
Store notify_fixture() {
    Store store = testing::store_with_me(1);
    store.apply_guild_create(js(R"({"id": "5", "name": "G", "channels": [
        {"id": "50", "type": 4}, {"id": "51", "type": 0, "parent_id": "50"}],
        "threads": [{"id": "52", "type": 11, "parent_id": "51"}]})"));
    store.my_roles[Id(5)] = {Id(3)};
    return store;
}

Message guild_message(std::uint64_t channel) {
    Message m = message(100, channel, 2);
    m.guild_id = Id(5);
    return m;
}

TEST(StoreNotify, MentionRules) {
    Store store = notify_fixture();
    Message m = guild_message(51);
    EXPECT_FALSE(store.mentions_me(m));
    m.mention_roles = {Id(3)};
    EXPECT_TRUE(store.mentions_me(m));
    m.mention_everyone = true;
    store.guild_settings[Id(5)].suppress_everyone = true;
    EXPECT_TRUE(store.mentions_me(m)) << "everyone suppressed, my role still mentioned";
    store.guild_settings[Id(5)].suppress_roles = true;
    EXPECT_FALSE(store.mentions_me(m));
    m.mention_everyone = false;
    EXPECT_FALSE(store.mentions_me(m)) << "role mentions suppressed";
    m.mentions = {testing::user(1)};
    EXPECT_TRUE(store.mentions_me(m));

    Message dm = message(100, 70, 2);
    EXPECT_TRUE(store.mentions_me(dm));
    EXPECT_TRUE(store.should_notify(dm));
    Store nobody;
    EXPECT_FALSE(nobody.mentions_me(dm));
    EXPECT_FALSE(nobody.should_notify(dm));
    Message mine = message(100, 70, 1);
    EXPECT_FALSE(store.should_notify(mine));
}

TEST(StoreNotify, LevelsFromOverridesGuildAndDefault) {
    struct Case {
        std::optional<std::uint8_t> thread, channel, category, guild, guild_default;
        bool joined;
        bool mentioned;
        bool notifies;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, {}, {}, {}, true, false, false, "nothing set: only mentions"},
        {{}, {}, {}, {}, {}, true, true, true, "nothing set, mentioned"},
        {{}, {}, 0, {}, {}, true, false, true, "the category's level reaches the thread"},
        {{}, {}, 0, {}, {}, false, false, false, "all messages becomes mentions in a thread I have not joined"},
        {{}, {}, {}, 0, {}, true, false, true, "my guild level"},
        {{}, {}, {}, 3, 1, true, false, false, "guild level 3 falls back to the default 1"},
        {{}, {}, {}, 3, 2, true, true, true, "a default of 2 counts as only mentions"},
        {{}, {}, {}, {}, 0, true, false, true, "the guild's default of all messages"},
        {2, {}, {}, 0, {}, true, true, false, "the thread's own override: nothing"},
    };
    for (const auto& c : cases) {
        Store store = notify_fixture();
        auto set = [](auto& map, Id id, std::optional<std::uint8_t> level) {
            if (level) map[id] = *level;
        };
        set(store.channel_notify_levels, Id(52), c.thread);
        set(store.channel_notify_levels, Id(51), c.channel);
        set(store.channel_notify_levels, Id(50), c.category);
        set(store.guild_notify_levels, Id(5), c.guild);
        set(store.guild_default_notify_levels, Id(5), c.guild_default);
        if (c.joined) store.joined_threads.insert(Id(52));
        Message m = guild_message(52);
        if (c.mentioned) m.mentions = {testing::user(1)};
        EXPECT_EQ(store.should_notify(m), c.notifies) << c.why;
    }
}

TEST(StoreNotify, MutesSilenceEverything) {
    Store store = notify_fixture();
    store.guild_notify_levels[Id(5)] = 0;
    EXPECT_TRUE(store.should_notify(guild_message(51)));
    store.muted_channels.insert(Id(50));
    EXPECT_FALSE(store.should_notify(guild_message(51))) << "a muted category";
    store.muted_channels.clear();
    store.muted_guilds.insert(Id(5));
    EXPECT_FALSE(store.should_notify(guild_message(51)));

    Store unknown = notify_fixture();
    Message elsewhere = guild_message(999);
    EXPECT_FALSE(unknown.should_notify(elsewhere));
    elsewhere.mentions = {testing::user(1)};
    EXPECT_TRUE(unknown.should_notify(elsewhere)) << "an unknown channel notifies on mentions only";
}

}  // namespace
}  // namespace kestrava
