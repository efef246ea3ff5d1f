/*
 * Checks the opening block of a conversation: the friend button for each relationship, the
 * two-click block and the count of shared servers. Times are passed in as plain seconds, so no
 * test has to wait.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "chat/channel_beginning.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using discord::model::RelationshipType;

TEST(ChannelBeginning, TheFriendButtonFollowsTheRelationship) {
    struct Case {
        RelationshipType type;
        std::string_view label;
        bool accent, enabled;
        // Whether a click adds (true) or removes (false) a relationship; empty for the disabled
        // button, which does neither.
        std::optional<bool> add;
    };
    const Case cases[] = {
        {RelationshipType::friend_, "Remove Friend", false, true, false},
        {RelationshipType::blocked, "Unblock", false, true, false},
        {RelationshipType::incoming_request, "Accept", true, true, true},
        {RelationshipType::outgoing_request, "Friend Request Sent", true, false, std::nullopt},
        {RelationshipType::none, "Add Friend", true, true, true},
        {RelationshipType::implicit, "Add Friend", true, true, true},
    };
    for (const auto& c : cases) {
        const FriendButton button = friend_button(c.type);
        EXPECT_EQ(button.label, c.label);
        EXPECT_EQ(button.accent, c.accent) << c.label;
        EXPECT_EQ(button.enabled, c.enabled) << c.label;
        EXPECT_EQ(button.add, c.add) << c.label;
    }
}

TEST(ChannelBeginning, BlockNeedsASecondClickWithinFourSeconds) {
    BlockConfirmation block;
    const Id bob{2}, sam{4};
    EXPECT_FALSE(block.click(bob, 10.0)) << "the first click arms";
    EXPECT_TRUE(block.armed(bob, 13.9));
    EXPECT_FALSE(block.armed(sam, 11.0)) << "per person";
    EXPECT_TRUE(block.click(bob, 13.9)) << "the second within 4 s blocks";
    EXPECT_FALSE(block.armed(bob, 14.0)) << "and disarms";

    EXPECT_FALSE(block.click(bob, 20.0));
    // Exactly 4.0 s after the click at 20.0 the time is already up; 3.9 s, as above, is still in
    // time.
    EXPECT_FALSE(block.armed(bob, 24.0)) << "after 4 s it is \"Block\" again";
    // The late click does not confirm but starts a new wait, so the one at 25.0, half a second
    // later, does.
    EXPECT_FALSE(block.click(bob, 24.5)) << "so the next click arms anew";
    EXPECT_TRUE(block.click(bob, 25.0));
}

TEST(ChannelBeginning, MutualServerCount) {
    EXPECT_EQ(mutual_servers_text(1), "1 Mutual Server");
    EXPECT_EQ(mutual_servers_text(5), "5 Mutual Servers");
    // Zero takes the plural; just 1 is singular.
    EXPECT_EQ(mutual_servers_text(0), "0 Mutual Servers");
}

}  // namespace
}  // namespace kestrava::chat
