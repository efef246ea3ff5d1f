// A group's member list and the lazy member list's ranges.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "pages/member_panels.hpp"

namespace {

using namespace kestrava::pages;
using discord::model::Id;
using discord::model::User;

User user(std::uint64_t id, std::string name) {
    User u;
    u.id = Id(id);
    u.username = std::move(name);
    return u;
}

std::vector<std::uint64_t> ids(const std::vector<User>& users) {
    std::vector<std::uint64_t> out;
    for (const auto& u : users) out.push_back(u.id.get());
    return out;
}

TEST(MemberPanels, GroupMembersListOneselfOnceSortedByName) {
    const std::vector<User> recipients{user(3, "zoe"), user(1, "Bea"), user(2, "bea"), user(9, "me")};
    EXPECT_EQ(ids(group_members(recipients, user(9, "me"))), (std::vector<std::uint64_t>{1, 2, 9, 3}))
        << "names equal but for case keep their order";
    EXPECT_EQ(ids(group_members(std::span(recipients).first(1), user(9, "me"))), (std::vector<std::uint64_t>{9, 3}));
    EXPECT_EQ(ids(group_members({}, user(9, "me"))), std::vector<std::uint64_t>{9});
}

TEST(MemberPanels, RangesGrowToThreeAndNoFurther) {
    std::uint8_t ranges = 0;
    EXPECT_EQ(ranges = member_ranges_after(ranges, false, true), 0) << "nothing before the list is shown";
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, false), 1);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, false), 1);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, true), 2);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, true), 3);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, true), 3);
}

TEST(MemberPanels, SubscriptionAsksForEachRange) {
    EXPECT_EQ(boost::json::serialize(member_subscription(Id(12), 2)),
              R"({"typing":true,"threads":true,"activities":true,"channels":{"12":[[0,99],[100,199]]}})");
}

}  // namespace
