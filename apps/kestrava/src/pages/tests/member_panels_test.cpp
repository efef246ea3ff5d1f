// The lazy member list's ranges.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "pages/member_panels.hpp"
#include "store/store.hpp"

namespace {

using namespace kestrava::pages;
using discord::model::Id;
using discord::model::User;

// A range more while the list wants more and the ranges asked for have all arrived.
TEST(MemberPanels, RangesGrowToThreeAndNoFurther) {
    // Each line feeds the result of the one before back in, so their order matters. The numbers
    // show a step of 100 items a range: with one range asked for, 4 items hold it at 1 and 100
    // raise it to 2, while with two, 100 items are still short and 200 raise it to 3.
    std::uint8_t ranges = 0;
    EXPECT_EQ(ranges = member_ranges_after(ranges, false, 150, true), 0) << "nothing before the list is drawn";
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 4, false), 1);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 4, true), 1) << "the first range has not all come";
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 100, false), 1) << "its end is not on screen";
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 100, true), 2);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 100, true), 2) << "the second range is still on its way";
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 200, true), 3);
    EXPECT_EQ(ranges = member_ranges_after(ranges, true, 300, true), 3) << "no fourth range";
}

// The two fixed group ids get a capitalised label, and any other id is looked up among the roles
// by its number, falling back to the raw id text. Row height starts at 38 and gains 6 a density
// step up to step 2, so a density of 7 gives the same 50 as 2.
TEST(MemberPanels, GroupNamesAndRowHeights) {
    std::vector<discord::model::Role> roles(1);
    roles[0].id = Id(17);
    roles[0].name = "Crab";
    EXPECT_EQ(member_group_name("online", roles), "Online");
    EXPECT_EQ(member_group_name("offline", roles), "Offline");
    EXPECT_EQ(member_group_name("17", roles), "Crab");
    EXPECT_EQ(member_group_name("99", roles), "99") << "a role the client does not know";
    EXPECT_EQ(member_row_height(0), 38);
    EXPECT_EQ(member_row_height(1), 44);
    EXPECT_EQ(member_row_height(2), 50);
    EXPECT_EQ(member_row_height(7), 50);
}

// A member count of 0 in the list means unknown, and the stored server's count of 42 is used then.
// Server 6 is not in the store, so the whole result is empty even though 2 are online.
TEST(MemberPanels, CountsLineTexts) {
    kestrava::Store store;
    discord::model::Guild server;
    server.id = Id(5);
    server.member_count = 42;
    store.guilds.emplace(server.id, server);
    const auto counts = [&](std::uint32_t online, std::uint32_t members, Id guild) {
        kestrava::MemberList list;
        list.online_count = online;
        list.member_count = members;
        return member_count_texts(store, list, guild);
    };
    EXPECT_EQ(counts(1234, 56789, Id(5)), (MemberCountTexts{"1,234 Online", "56,789 Members"}));
    EXPECT_EQ(counts(0, 3, Id(5)), (MemberCountTexts{std::nullopt, "3 Members"})) << "nobody online: members only";
    EXPECT_EQ(counts(2, 0, Id(5)), (MemberCountTexts{"2 Online", "42 Members"})) << "the server's count in its place";
    EXPECT_FALSE(counts(2, 0, Id(6))) << "no count anywhere: no line";
}

// Range bounds are inclusive and 100 wide, so 2 ranges give 0 to 99 and 100 to 199.
TEST(MemberPanels, SubscriptionAsksForEachRange) {
    EXPECT_EQ(boost::json::serialize(member_subscription(Id(12), 2)),
              R"({"typing":true,"threads":true,"activities":true,"channels":{"12":[[0,99],[100,199]]}})");
}

}  // namespace
