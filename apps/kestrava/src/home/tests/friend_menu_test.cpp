// The friend menu's rows by relationship, its outside-click rule, and the
// Add Friend form's submission.
#include <gtest/gtest.h>

#include "friends/tests/friends_fixture.hpp"
#include "home/add_friend.hpp"
#include "home/friend_menu.hpp"

namespace kestrava::home {
namespace {

using namespace friends::testing;

// Keeps the menu's row order, so the comparisons below check the order as well as the presence of
// each row.
std::vector<std::string> labels(const Store& store, std::uint64_t user) {
    std::vector<std::string> out;
    for (const auto& row : friend_menu_rows(store, Id(user))) out.emplace_back(row.label);
    return out;
}

TEST(FriendMenu, NicknameRowOnlyForAFriend) {
    Store store;
    relate(store, person(1, "ann"), RelationshipType::friend_, "");
    relate(store, person(2, "bob"), RelationshipType::friend_, "Bobby");
    relate(store, person(3, "cy"), RelationshipType::incoming_request);
    relate(store, person(4, "dee"), RelationshipType::blocked);
    using V = std::vector<std::string>;
    // An empty nickname counts as none: ann is offered "Add" where bob, who has one, is offered
    // "Change".
    EXPECT_EQ(labels(store, 1), (V{"Profile", "Message", "Add Friend Nickname", "Copy User ID", "Remove Friend"}));
    EXPECT_EQ(labels(store, 2), (V{"Profile", "Message", "Change Friend Nickname", "Copy User ID", "Remove Friend"}));
    // User 5 was never put in the store, so having no relationship at all gives the same rows as a
    // request or a block.
    for (std::uint64_t other : {3, 4, 5})
        EXPECT_EQ(labels(store, other), (V{"Profile", "Message", "Copy User ID", "Remove Friend"})) << other;
}

// The first number must be at least two ahead of the second before a click closes the menu; one
// ahead is still too soon.
TEST(FriendMenu, TheOpeningClickNeverClosesIt) {
    EXPECT_FALSE(outside_click_closes(40, 40));
    EXPECT_FALSE(outside_click_closes(41, 40));
    EXPECT_TRUE(outside_click_closes(42, 40));
}

// Trimming takes spaces and tabs from the ends but keeps the space inside the name. A name with
// nothing left gives no submission, even when submitted.
TEST(AddFriend, SendsTheTrimmedNameOnlyWhenSubmitted) {
    EXPECT_EQ(add_friend_submission("  wander er \t", true), "wander er");
    EXPECT_EQ(add_friend_submission("wanderer", false), std::nullopt);
    EXPECT_EQ(add_friend_submission(" \t ", true), std::nullopt);
    EXPECT_EQ(add_friend_submission("", true), std::nullopt);
}

}  // namespace
}  // namespace kestrava::home
