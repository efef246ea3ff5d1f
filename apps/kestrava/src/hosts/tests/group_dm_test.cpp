/*
 * Covers the group DM dialog from the friend list to the request: who is offered and in what
 * order, what a submit does with the picks, and the title and capacity lines. The dialog functions
 * get the store and a small dialog state with target, query and picks, so each case is a store
 * lookup with no window or network.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <boost/json/serialize.hpp>

#include "hosts/group_dm.hpp"
#include "store/store.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Relationship;
using discord::model::RelationshipType;
using discord::model::User;

User user(std::uint64_t id, std::string name, std::optional<std::string> global = std::nullopt) {
    User u;
    u.id = Id(id);
    u.username = std::move(name);
    u.global_name = std::move(global);
    return u;
}

// The nickname belongs to the relationship, not to the user, and the search has to look at both.
void befriend(Store& store, const User& u, std::optional<std::string> nickname = std::nullopt) {
    Relationship r;
    r.id = u.id;
    r.type = RelationshipType::friend_;
    r.nickname = std::move(nickname);
    r.user = u;
    store.relationships.emplace(u.id, r);
}

// The last message id stands for how recent the conversation is: a higher id is newer.
Channel conversation(std::uint64_t id, ChannelType type, std::vector<User> recipients, std::optional<std::uint64_t> last) {
    Channel c;
    c.id = Id(id);
    c.type = type;
    c.recipients = std::move(recipients);
    if (last) c.last_message_id = Id(*last);
    return c;
}

std::vector<std::string> names(const std::vector<User>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u.username);
    return out;
}

// Four friends who differ in what ranks them: dee has a DM with last message 70, bob one with 50,
// cid shares only a group and ann has no conversation. Bob also has a nickname and a global name
// for the search cases.
class GroupDm : public ::testing::Test {
public:
    GroupDm() {
        befriend(store, ann);
        befriend(store, bob, "Captain");
        befriend(store, cid);
        befriend(store, dee);
        store.channels.emplace(Id(900), conversation(900, ChannelType::dm, {bob}, 50));
        store.channels.emplace(Id(901), conversation(901, ChannelType::dm, {dee}, 70));
        store.channels.emplace(Id(902), conversation(902, ChannelType::group_dm, {cid}, 10));
    }
    Store store;
    User ann = user(1, "ann"), bob = user(2, "bob", "Robert"), cid = user(3, "cid"), dee = user(4, "dee");
};

TEST_F(GroupDm, FriendsWithRecentConversationsComeFirstAndMembersAreLeftOut) {
    // Dee (70) comes before bob (50). Cid's group with last message 10 doesn't count as a recent
    // conversation, or cid would come before ann.
    EXPECT_EQ(names(group_candidates(store, {})), (std::vector<std::string>{"dee", "bob", "ann", "cid"}));
    EXPECT_EQ(names(group_candidates(store, {.target = Id(902)})), (std::vector<std::string>{"dee", "bob", "ann"}));
    // The query is trimmed and ignores case. "capt" finds bob by nickname, and "e" finds him
    // through "Robert", though his nickname is what others might see first. Matches keep the order
    // of recent conversations.
    struct Case {
        const char* query;
        std::vector<std::string> expected;
    } cases[] = {{"  ROB ", {"bob"}}, {"capt", {"bob"}}, {"e", {"dee", "bob"}}, {"zzz", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(names(group_candidates(store, {.query = c.query})), c.expected) << c.query;
}

TEST_F(GroupDm, SubmitAddsToAGroupOrStartsANewOne) {
    const auto add = group_submit(store, {.target = Id(902), .selected = {Id(1), Id(4)}});
    EXPECT_EQ(add.kind, GroupSubmit::Kind::add);
    EXPECT_EQ(add.users, (std::vector<Id>{Id(1), Id(4)}));
    // Without picks there is nothing to add, so submitting just closes the dialog.
    EXPECT_EQ(group_submit(store, {.target = Id(902)}).kind, GroupSubmit::Kind::close);

    // A one-to-one DM can't take more people; a new group is made that includes its recipient,
    // bob.
    const auto from_dm = group_submit(store, {.target = Id(900), .selected = {Id(1)}});
    EXPECT_EQ(from_dm.kind, GroupSubmit::Kind::create);
    EXPECT_EQ(from_dm.users, (std::vector<Id>{Id(2), Id(1)})) << "the old recipient, then the chosen";
    // Ids are sent as strings, in the order given.
    EXPECT_EQ(boost::json::serialize(group_create_body(from_dm.users)), R"({"recipients":["2","1"]})");

    // A pick whose user the store no longer knows shows no chip and no row:
    // it takes no seat and is not sent.
    EXPECT_EQ(shown_picks(store, {.target = Id(902), .selected = {Id(77), Id(4)}}), (std::vector<Id>{Id(4)}));
    EXPECT_EQ(group_submit(store, {.target = Id(902), .selected = {Id(77), Id(4)}}).users, (std::vector<Id>{Id(4)}));
    // The only pick is unknown to the store, so this counts as no picks at all.
    EXPECT_EQ(group_submit(store, {.target = Id(902), .selected = {Id(77)}}).kind, GroupSubmit::Kind::close);
    EXPECT_EQ(group_submit(store, {.target = std::nullopt, .selected = {Id(77), Id(1)}}).users, (std::vector<Id>{Id(1)}));
}

// The header names what the dialog was opened on and the room left, with
// one person and several counted apart.
TEST(GroupDmHeader, TitleByOpenerAndTheRoomLeft) {
    EXPECT_EQ(group_dialog_title(false, false), "New Message");
    EXPECT_EQ(group_dialog_title(true, false), "Invite to Group DM");
    EXPECT_EQ(group_dialog_title(false, true), "Add Friends to DM");
    // The fields are adding to a group, opened from a DM, seats left and the expected line. A new
    // group states the limit of 10 whatever seats are left, here 9; the other two openers count
    // the room, with "person" for 1 and a line of its own for 0.
    const std::tuple<bool, bool, std::size_t, std::string> cases[] = {
        {false, false, 9, "Group DMs can have up to 10 members."},
        {true, false, 0, "This group has reached its limit of 10 members."},
        {true, false, 1, "You can add 1 more person."},
        {false, true, 7, "You can add 7 more people."},
    };
    for (const auto& [adding, direct, seats, line] : cases) EXPECT_EQ(group_capacity_line(adding, direct, seats), line);
}

}  // namespace
}  // namespace kestrava::hosts
