/*
 * Checks how a reply is prepared and sent. reply_target looks a message up in the store and
 * decides whether its author is pinged, attach_reply writes that into an outgoing message, and
 * mention_toggle words the switch for the ping. The fixture gives its tests a fresh store with one
 * message of one's own and one of bob's.
 */
#include <gtest/gtest.h>

#include "chat/reply_bar.hpp"
#include "chat/reply_target.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

struct Replies : ::testing::Test {
    Store store = world();
    Message mine = message_at(1000, user(1, "me"), "mine");
    Message bobs = message_at(2000, user(2, "bob"), "bob's");
    Replies() {
        store.messages[kChannel].loaded = true;
        store.push_message(mine);
        store.push_message(bobs);
    }
};

TEST_F(Replies, AReplyPingsOthersButNeverOneself) {
    const auto to_bob = reply_target(store, kChannel, bobs.id);
    ASSERT_TRUE(to_bob);
    EXPECT_EQ(to_bob->author_name, "bob");
    EXPECT_TRUE(to_bob->mention);
    EXPECT_FALSE(replies_to_self(store, *to_bob));
    const auto to_me = reply_target(store, kChannel, mine.id);
    ASSERT_TRUE(to_me);
    EXPECT_FALSE(to_me->mention);
    EXPECT_TRUE(replies_to_self(store, *to_me));
    EXPECT_FALSE(reply_target(store, kChannel, Id(99))) << "a message the store does not hold";
}

TEST_F(Replies, TheReferenceGoesOnlyWithAMessageOfTheSameChannel) {
    ReplyTarget target = *reply_target(store, kChannel, bobs.id);
    discord::model::MessageSend here;
    here.channel_id = kChannel;
    attach_reply(here, target, store);
    ASSERT_TRUE(here.message_reference);
    EXPECT_EQ(here.message_reference->message_id, bobs.id);
    EXPECT_EQ(here.message_reference->guild_id, kGuild);
    EXPECT_FALSE(here.allowed_mentions) << "pinging: nothing to restrict";

    // Discord pings the replied author unless told otherwise, so turning the ping off needs
    // allowed_mentions to be present with replied_user false; leaving it out would ping.
    target.mention = false;
    discord::model::MessageSend quiet;
    quiet.channel_id = kChannel;
    attach_reply(quiet, target, store);
    ASSERT_TRUE(quiet.allowed_mentions);
    EXPECT_FALSE(quiet.allowed_mentions->replied_user);

    discord::model::MessageSend elsewhere;
    // The target still belongs to kChannel, so a message to kDm gets neither part, even with the
    // ping turned off.
    elsewhere.channel_id = kDm;
    attach_reply(elsewhere, target, store);
    EXPECT_FALSE(elsewhere.message_reference);
    EXPECT_FALSE(elsewhere.allowed_mentions);
}

TEST(ReplyBar, TheToggleSaysWhatAClickWillDo) {
    // The label names the present state and the hint the change. EXPECT_STREQ compares the
    // characters, where EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(mention_toggle(true).label, "@ ON");
    EXPECT_STREQ(mention_toggle(true).hint, "Click to disable pinging the original author.");
    EXPECT_STREQ(mention_toggle(false).label, "@ OFF");
    EXPECT_STREQ(mention_toggle(false).hint, "Click to enable pinging the original author.");
}

}  // namespace
}  // namespace kestrava::chat
