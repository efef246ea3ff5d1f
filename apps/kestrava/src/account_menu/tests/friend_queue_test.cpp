#include <gtest/gtest.h>

#include "account_menu/friend_queue.hpp"

namespace kestrava::account_menu {
namespace {

using discord::model::Id;

TEST(FriendQueue, OneChangePerUserAndTheNoticeOnlyAtTheThird) {
    FriendQueue pending{Id(1)};  // a request queued elsewhere counts too
    const auto second = queue_friend_change(pending, Id(2), false);
    ASSERT_TRUE(second.command);
    EXPECT_EQ(second.command->user_id, Id(2));
    EXPECT_FALSE(second.command->add);
    EXPECT_EQ(second.command->location, "User Profile");
    EXPECT_FALSE(second.notice);

    const auto again = queue_friend_change(pending, Id(2), true);
    EXPECT_FALSE(again.command);
    EXPECT_FALSE(again.notice);

    const auto third = queue_friend_change(pending, Id(3), true);
    EXPECT_TRUE(third.notice);
    ASSERT_TRUE(third.command);
    EXPECT_TRUE(third.command->add);
    const auto fourth = queue_friend_change(pending, Id(4), false);
    EXPECT_TRUE(fourth.command);
    EXPECT_FALSE(fourth.notice);
}

}  // namespace
}  // namespace kestrava::account_menu
