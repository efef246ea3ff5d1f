/*
 * Covers what surrounds a message: whether it mentions the current user, which toolbar buttons it
 * gets, and how stored reaction keys turn into emoji. Each test starts from the fixture's store,
 * changes the few entries it depends on, and passes that store to the function under test. User 1
 * is the current user throughout. The toolbar and the reaction permission are checked together in
 * one table, since the first must agree with the second.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chat/message_decorations.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "emoji/lookups.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;
using discord::model::ReactionEmoji;

// The current user is given role 50 in the guild, so a mention of role 50 matches there and role
// 51 does not.
TEST(MessageDecorations, AMentionIsEveryoneMeOrOneOfMyRolesInTheMessagesServer) {
    Store store = world();
    store.members[GuildUser{kGuild, Id(1)}] = GuildMember{};
    store.members[GuildUser{kGuild, Id(1)}].roles = {Id(50)};
    // Builds a fresh message from bob and lets the case alter it, so one case's change cannot leak
    // into the next.
    const auto with = [](auto change) {
        Message m = message_at(1000, user(2, "bob"));
        change(m);
        return m;
    };
    struct Case {
        const char* what;
        Message message;
        bool mentioned;
    };
    const Case cases[] = {
        {"plain", with([](Message&) {}), false},
        {"@everyone", with([](Message& m) { m.mention_everyone = true; }), true},
        {"me", with([](Message& m) { m.mentions = {user(1, "me")}; }), true},
        {"someone else", with([](Message& m) { m.mentions = {user(3, "mod")}; }), false},
        {"my role", with([](Message& m) { m.mention_roles = {Id(50)}; }), true},
        {"another role", with([](Message& m) { m.mention_roles = {Id(51)}; }), false},
        {"my role id in a DM", with([](Message& m) {
             // The role id is the one that matches in the guild; moving the message to a DM is
             // what turns the answer to false, so roles have to be looked up through the message's
             // own server.
             m.channel_id = kDm;
             m.mention_roles = {Id(50)};
         }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(mentions_me(store, c.message), c.mentioned) << c.what;
}

// Reduces the buttons to their kinds so that order and count can be compared in one expectation;
// the emoji a reaction button carries is lost here and has to be checked separately.
std::vector<ToolbarItem> kinds(const std::vector<ToolbarButton>& buttons) {
    std::vector<ToolbarItem> out;
    for (const auto& b : buttons) out.push_back(b.item);
    return out;
}

// The messages start from two bases, one's own and bob's, and each state is set on a copy, so a
// single flag explains each difference. Edit appears for one's own ordinary message and not for
// bob's.
TEST(MessageDecorations, ToolbarButtonsFollowTheMessage) {
    const Store store = world();
    using enum ToolbarItem;
    Message mine = message_at(1000, user(1, "me"));
    EXPECT_EQ(kinds(toolbar_items(store, mine)), (std::vector{add_reaction, reply, forward, edit, more}));
    Message bobs = message_at(1000, user(2, "bob"));
    EXPECT_EQ(kinds(toolbar_items(store, bobs)), (std::vector{add_reaction, reply, forward, more}));
    // Four emoji are offered, one more than the toolbar takes, so the fire emoji must be dropped
    // while the first three keep their order.
    const std::vector quick{ReactionEmoji::unicode("👍"), ReactionEmoji::unicode("😂"), ReactionEmoji::unicode("🎉"),
                            ReactionEmoji::unicode("🔥")};
    const auto with_quick = toolbar_items(store, bobs, quick);
    EXPECT_EQ(kinds(with_quick), (std::vector{reaction, reaction, reaction, add_reaction, reply, forward, more}))
        << "three quick reactions at most";
    EXPECT_EQ(with_quick[0].emoji, quick[0]);
    EXPECT_EQ(with_quick[2].emoji, quick[2]);
    Message pending = mine;
    pending.pending = true;
    EXPECT_EQ(kinds(toolbar_items(store, pending, quick)), (std::vector{more})) << "a pending message has only \"more\"";
    Message failed = mine;
    failed.failed = true;
    EXPECT_EQ(kinds(toolbar_items(store, failed, quick)), (std::vector{more}));
    Message deleted = bobs;
    deleted.deleted = true;  // kept on screen after its deletion
    EXPECT_EQ(kinds(toolbar_items(store, deleted, quick)), (std::vector{more}));
    Message joined = mine;
    joined.type = 7;  // a system line cannot be edited
    EXPECT_EQ(kinds(toolbar_items(store, joined)), (std::vector{add_reaction, reply, forward, more}));
}

// Each row builds one channel and asks two questions of it: whether reactions are allowed, and
// whether the toolbar opens with a quick reaction. Unknown permissions and a channel absent from
// the store both count as allowed; known permissions must include Add Reactions, and an archived
// thread needs the right to send in threads too.
TEST(MessageDecorations, ReactionsOnTheToolbarFollowTheChannel) {
    using discord::model::ChannelType;
    // These are bits of one permission mask, so both rights together are 64 + 274877906944 =
    // 274877907008, which the role stores as decimal text.
    constexpr std::uint64_t kAddReactions = 1ull << 6, kSendInThreads = 1ull << 38;
    struct Case {
        const char* what;
        ChannelType type;
        bool archived, locked;
        std::optional<std::uint64_t> permissions;  // the channel's, none when unknown
        bool system_recipient;
        bool in_store;
        bool allowed;
    } cases[] = {
        {"text channel, rights unknown", ChannelType::guild_text, false, false, std::nullopt, false, true, true},
        {"text channel with Add Reactions", ChannelType::guild_text, false, false, kAddReactions, false, true, true},
        {"text channel without it", ChannelType::guild_text, false, false, 0, false, true, false},
        {"archived and locked thread", ChannelType::public_thread, true, true, std::nullopt, false, true, false},
        {"archived thread with both rights", ChannelType::public_thread, true, false, kAddReactions | kSendInThreads,
         false, true, true},
        {"archived thread without thread sending", ChannelType::public_thread, true, false, kAddReactions, false, true,
         false},
        {"DM with the system account", ChannelType::dm, false, false, std::nullopt, true, true, false},
        {"DM with a person", ChannelType::dm, false, false, std::nullopt, false, true, true},
        {"a channel the store lacks", ChannelType::guild_text, false, false, 0, false, false, true},
    };
    for (const auto& c : cases) {
        Store store = world();
        discord::model::Channel channel;
        channel.id = Id(900);
        channel.type = c.type;
        if (c.type != ChannelType::dm) channel.guild_id = kGuild;
        // The thread metadata is optional and must be created before its flags are set; other
        // channels are left without it.
        if (c.archived) {
            channel.thread_metadata.emplace();
            channel.thread_metadata->archived = true;
            channel.thread_metadata->locked = c.locked;
        }
        User recipient = user(2, "bob");
        recipient.system = c.system_recipient;
        if (c.type == ChannelType::dm) channel.recipients = {recipient};
        // Zero permissions is a known value and still enters this block; just an empty optional
        // leaves the rights as the fixture has them.
        if (c.permissions) {
            // Everyone's role carries exactly these rights; I am a member.
            for (auto& role : store.guilds[kGuild].roles)
                if (role.id == kGuild) role.permissions = std::to_string(*c.permissions);
            // With an empty role list of my own, the everyone role alone decides the rights.
            store.my_roles[kGuild] = {};
        }
        if (c.in_store) store.channels[channel.id] = channel;
        Message message = message_at(1000, user(2, "bob"));
        message.channel_id = channel.id;
        EXPECT_EQ(reactions_allowed(store, channel.id), c.allowed) << c.what;
        const auto buttons = toolbar_items(store, message, std::vector{ReactionEmoji::unicode("👍")});
        // One quick emoji is supplied, so an allowed channel has a reaction button in front and a
        // refused one starts with some other button.
        EXPECT_EQ(buttons.front().item == ToolbarItem::reaction, c.allowed) << c.what;
    }
}

// Keys come in two forms, a custom emoji's id in digits or an emoji name. Of the five here, "888"
// and "no_such_emoji" resolve to nothing, and the other three keep their relative order, so
// "wave_tone2" ends up at index 2.
TEST(MessageDecorations, FrequentReactionKeysBecomeEmoji) {
    Store store = world();
    discord::model::GuildEmoji party;
    party.id = Id(777);
    party.name = "party_blob";
    party.animated = true;
    store.guilds[kGuild].emojis = {party};
    const std::vector<std::string> keys{"thumbsup", "777", "888", "no_such_emoji", "wave_tone2"};
    const auto emoji = reaction_emoji_of_keys(store, keys);
    ASSERT_EQ(emoji.size(), 3u) << "an unknown custom emoji and an unknown name are left out";
    EXPECT_EQ(emoji[0], ReactionEmoji::unicode(*emoji::from_name("thumbsup")));
    EXPECT_EQ(emoji[1], (ReactionEmoji{Id(777), std::string("party_blob"), true}));
    EXPECT_EQ(emoji[2], ReactionEmoji::unicode("👋🏼")) << "the tone kept";
}

}  // namespace
}  // namespace kestrava::chat
