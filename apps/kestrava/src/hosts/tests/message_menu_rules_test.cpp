/*
 * Tests which rights a message menu has, from the channel, the permission bits and the message's
 * state. can_react decides on reactions alone; message_menu_values combines own author, pinning,
 * reacting and managing with whether the message is live. Permissions are optional throughout, and
 * the cases pin down what an unknown set allows.
 */
#include <gtest/gtest.h>

#include "hosts/message_menu_rules.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;

// Bits of the permission mask. The shifts need a 64-bit one, since 38 and 51 are beyond a 32-bit
// int.
constexpr std::uint64_t kAdd = 1ull << 6, kManage = 1ull << 13, kThreads = 1ull << 38, kPin = 1ull << 51;

Channel channel(ChannelType type, bool in_server) {
    Channel c;
    c.id = Id(5);
    c.type = type;
    if (in_server) c.guild_id = Id(1);
    return c;
}

TEST(CanReact, FollowsTheChannelKindThreadStateAndPermissions) {
    Channel system_dm = channel(ChannelType::dm, false);
    system_dm.recipients.emplace_back().system = true;
    Channel person_dm = channel(ChannelType::dm, false);
    person_dm.recipients.emplace_back();
    Channel locked = channel(ChannelType::public_thread, true);
    locked.thread_metadata.emplace().archived = true;
    locked.thread_metadata->locked = true;
    // Copied from the locked thread with just the lock cleared, so the two differ in one flag.
    Channel archived_open = locked;
    archived_open.thread_metadata->locked = false;

    // Unknown permissions let a server channel or an open thread react, but never lift the lock. A
    // live thread needs kAdd alone; an archived open one needs kAdd and kThreads together, so
    // either bit by itself is refused. Kind 19 is refused even with both.
    struct Case {
        const char* name;
        Channel channel;
        std::optional<std::uint64_t> permissions;
        bool expected;
    } cases[] = {
        {"DM with a system user", system_dm, std::nullopt, false},
        {"DM with a person", person_dm, std::nullopt, true},
        {"DM without recipients", channel(ChannelType::dm, false), std::nullopt, true},
        {"group DM", channel(ChannelType::group_dm, false), std::nullopt, true},
        {"kind 19", channel(ChannelType::unnamed_thread, true), kAdd | kThreads, false},
        {"server text with Add Reactions", channel(ChannelType::guild_text, true), kAdd, true},
        {"server text without it", channel(ChannelType::guild_text, true), kManage, false},
        {"server text, permissions unknown", channel(ChannelType::guild_text, true), std::nullopt, true},
        {"live thread with Add Reactions alone", channel(ChannelType::public_thread, true), kAdd, true},
        {"live thread without Add Reactions", channel(ChannelType::private_thread, true), kThreads, false},
        {"archived and locked thread", locked, kAdd | kThreads, false},
        {"archived and locked thread, permissions unknown", locked, std::nullopt, false},
        {"archived open thread with both bits", archived_open, kAdd | kThreads, true},
        {"archived open thread without threads right", archived_open, kAdd, false},
        {"archived open thread without Add Reactions", archived_open, kThreads, false},
        {"archived open thread, permissions unknown", archived_open, std::nullopt, true},
        {"thread, permissions unknown", channel(ChannelType::announcement_thread, true), std::nullopt, true},
    };
    for (const Case& c : cases) EXPECT_EQ(can_react(c.channel, c.permissions), c.expected) << c.name;
}

TEST(MessageMenuValues, EntriesFollowTheMessageStateAndTheRights) {
    discord::model::Message message;
    message.author.id = Id(7);
    const Channel text = channel(ChannelType::guild_text, true);

    // Author and own user are both 7, and the pin bit is enough to pin without the manage bit.
    EXPECT_EQ(message_menu_values(message, text, {.own_user = Id(7), .channel_permissions = kPin | kAdd}),
              (MessageMenuValues{.live = true, .own = true, .can_pin = true, .can_react = true, .can_manage = false}));
    // The manage bit also allows pinning, but not reacting, which needs kAdd.
    EXPECT_EQ(message_menu_values(message, text, {.own_user = Id(8), .channel_permissions = kManage}),
              (MessageMenuValues{.live = true, .own = false, .can_pin = true, .can_react = false, .can_manage = true}));
    // Unknown rights are read in two ways: reacting is offered, pinning and managing are not. With
    // no own user known, the message isn't own either.
    EXPECT_EQ(message_menu_values(message, text, {}),
              (MessageMenuValues{.live = true, .can_react = true})) << "unknown rights pin and manage nothing";
    // The manage bit is given on purpose: outside a server it must change nothing.
    EXPECT_EQ(message_menu_values(message, channel(ChannelType::group_dm, false), {.own_user = std::nullopt, .channel_permissions = kManage}),
              (MessageMenuValues{.live = true, .can_pin = true, .can_react = true}))
        << "a conversation pins for everyone, manages for no one";

    // The unary plus turns each lambda into a function pointer. Lambdas have distinct types, and
    // the braced list needs a single one.
    for (auto change : {+[](discord::model::Message& m, MessageMenuFacts&) { m.pending = true; },
                        +[](discord::model::Message& m, MessageMenuFacts&) { m.failed = true; },
                        +[](discord::model::Message&, MessageMenuFacts& f) { f.kept_deleted = true; }}) {
        // Fresh copies for each change, so every state is shown to end live by itself rather than
        // together with an earlier one.
        discord::model::Message changed = message;
        MessageMenuFacts facts;
        change(changed, facts);
        EXPECT_FALSE(message_menu_values(changed, text, facts).live);
    }
}

}  // namespace
}  // namespace kestrava::hosts
