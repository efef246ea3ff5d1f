// A group's member list: who is listed and in which order, when it has room
// for one more; the nickname menu row's label; the blocked notice's marker file.
#include <gtest/gtest.h>

#include <fstream>

#include "friends/blocked_notice.hpp"
#include "friends/friend_dialogs.hpp"
#include "friends/group_members.hpp"
#include "friends/tests/friends_fixture.hpp"
#include "style/theme.hpp"
#include "support/temp_dir.hpp"
#include "ui/palette.hpp"

namespace kestrava::friends {
namespace {

using namespace testing;

// Joins name and id, as in "Ann#3", so that two users whose names differ only in case can still be
// told apart in the expected order.
std::vector<std::string> names(const std::vector<discord::model::User>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u.username + "#" + u.id.to_string());
    return out;
}

TEST(GroupMembers, RecipientsAndMeByLowerCaseNameStable) {
    Store store;
    store.me = person(1, "Me");
    discord::model::Channel group;
    group.type = discord::model::ChannelType::group_dm;
    // "Ann" and "ann" are equal once lowered, so only a stable sort is sure to keep 3 before 4. An
    // order by id would begin with 1, and a case-sensitive one would put "Me" before "ann".
    group.recipients = {person(5, "zed"), person(3, "Ann"), person(4, "ann"), person(2, "bob")};
    EXPECT_EQ(names(group_members(store, group)),
              (std::vector<std::string>{"Ann#3", "ann#4", "bob#2", "Me#1", "zed#5"}));
    // Listed once even when the recipients already hold the signed-in user.
    group.recipients.push_back(person(1, "Me"));
    // Six entries go in, five recipients and the signed-in user, and the two with id 1 count as
    // one.
    EXPECT_EQ(group_members(store, group).size(), 5u);
}

// The second line carries what the member rows everywhere show: the
// activity's glyph and the count of further ones, and on my own row my
// custom status, an emoji alone included.
TEST(GroupMembers, SecondLineIsThePresenceLineOrMyCustomStatus) {
    Store store;
    store.me = person(1, "Me");
    const style::Theme theme{};
    const ui::Palette palette{};
    // Left empty: the line depends on the user passed in and on the store, not on who is listed.
    const std::vector<discord::model::User> members;
    const MemberListInput input{.members = members, .store = store, .theme = theme, .palette = palette, .channel = Id(9), .owner = std::nullopt};
    // The first activity is the one named; the other is only counted, hence more is 1.
    present(store, 2, "online", {doing("Chess"), doing("Go")});
    const auto playing = group_member_line(input, person(2, "bob"));
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->activity_text, "Chess");
    EXPECT_FALSE(playing->icon.empty());
    EXPECT_EQ(playing->more, 1u);
    EXPECT_FALSE(group_member_line(input, person(3, "quiet")));

    // No custom status and no emoji are set yet, so my own row has no second line.
    EXPECT_FALSE(group_member_line(input, *store.me));
    // A copy takes the emoji, so input stays without one for the last check.
    MemberListInput mine = input;
    mine.own_status_emoji = "emoji://1f600";
    const auto emoji_only = group_member_line(mine, *store.me);
    ASSERT_TRUE(emoji_only);
    EXPECT_EQ(emoji_only->custom_text, "");
    EXPECT_EQ(emoji_only->emoji_image, "emoji://1f600");
    CustomStatus status;
    status.text = "brb";
    // Set after input was built and still expected through it, so input has to refer to the store,
    // not hold a copy of it.
    store.custom_status = status;
    EXPECT_EQ(group_member_line(input, *store.me)->custom_text, "brb");
}

TEST(GroupMembers, InviteButtonWhileThereIsRoom) {
    EXPECT_TRUE(invite_button_shown(9));   // the signed-in user and 8 others
    EXPECT_FALSE(invite_button_shown(10));  // and 9 others: full
    EXPECT_FALSE(invite_button_shown(11));
}

TEST(GroupMembers, RowHeightsByPresenceAndDensity) {
    // The first two cases hold the density at 1 and change only the flag, 44 against 42. The last
    // two each change only the density against one of them: 44 to 38, and 42 to 48.
    EXPECT_EQ(member_row_height(true, 1), 44);
    EXPECT_EQ(member_row_height(false, 1), 42);
    EXPECT_EQ(member_row_height(true, 0), 38);
    EXPECT_EQ(member_row_height(false, 2), 48);
}

TEST(FriendNicknameLabel, OnlyFriendsGetTheRow) {
    Store store;
    relate(store, person(1, "ana"), RelationshipType::friend_);
    // An empty nickname counts as none, so this user gets the "Add" label like the one without a
    // nickname.
    relate(store, person(2, "bo"), RelationshipType::friend_, "");
    relate(store, person(3, "cy"), RelationshipType::friend_, "Cyclone");
    relate(store, person(4, "di"), RelationshipType::incoming_request);
    relate(store, person(5, "ed"), RelationshipType::blocked);
    // Id 6 is in no relationship at all, which must give no label just as a request or a block
    // does.
    const std::pair<std::uint64_t, std::optional<std::string_view>> cases[] = {
        {1, "Add Friend Nickname"}, {2, "Add Friend Nickname"}, {3, "Change Friend Nickname"},
        {4, std::nullopt},          {5, std::nullopt},          {6, std::nullopt},
    };
    for (const auto& [id, label] : cases) EXPECT_EQ(nickname_menu_label(store, Id(id)), label) << id;
}

TEST(BlockedNotice, DismissedOnceForGood) {
    test_support::TempDir dir;
    // Neither directory is created here, so dismissing has to create the whole path before it can
    // write the marker.
    const auto data = dir.path() / "nested" / "kestrava";
    EXPECT_TRUE(blocked_notice_visible(data));
    dismiss_blocked_notice(data);
    std::ifstream marker(data / kBlockedNoticeFile, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(marker)), {});
    // The whole file is compared, so even a trailing newline would fail.
    EXPECT_EQ(content, "1");
    EXPECT_FALSE(blocked_notice_visible(data)) << "a later run reads the marker";
    EXPECT_TRUE(blocked_notice_visible(std::nullopt)) << "without a data directory the notice shows";
}

}  // namespace
}  // namespace kestrava::friends
