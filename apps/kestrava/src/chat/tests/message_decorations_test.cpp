#include <gtest/gtest.h>

#include "chat/message_decorations.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

TEST(MessageDecorations, AMentionIsEveryoneMeOrOneOfMyRolesInTheMessagesServer) {
    Store store = world();
    store.members[GuildUser{kGuild, Id(1)}] = GuildMember{};
    store.members[GuildUser{kGuild, Id(1)}].roles = {Id(50)};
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
             m.channel_id = kDm;
             m.mention_roles = {Id(50)};
         }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(mentions_me(store, c.message), c.mentioned) << c.what;
}

TEST(MessageDecorations, ToolbarButtonsFollowTheMessage) {
    const Store store = world();
    using enum ToolbarItem;
    Message mine = message_at(1000, user(1, "me"));
    EXPECT_EQ(toolbar_items(store, mine), (std::vector{add_reaction, reply, forward, edit, more}));
    Message bobs = message_at(1000, user(2, "bob"));
    EXPECT_EQ(toolbar_items(store, bobs), (std::vector{add_reaction, reply, forward, more}));
    Message pending = mine;
    pending.pending = true;
    EXPECT_EQ(toolbar_items(store, pending), (std::vector{more})) << "a pending message has only \"more\"";
    Message failed = mine;
    failed.failed = true;
    EXPECT_EQ(toolbar_items(store, failed), (std::vector{more}));
    Message joined = mine;
    joined.type = 7;  // a system line cannot be edited
    EXPECT_EQ(toolbar_items(store, joined), (std::vector{add_reaction, reply, forward, more}));
}

}  // namespace
}  // namespace kestrava::chat
