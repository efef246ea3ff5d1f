// The lazy member list's ranges.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "pages/member_panels.hpp"

namespace {

using namespace kestrava::pages;
using discord::model::Id;
using discord::model::User;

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
