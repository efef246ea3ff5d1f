#include <gtest/gtest.h>

#include <date/date.h>

#include "ui/date_picker.hpp"

namespace kestrava::ui {
namespace {

using namespace date::literals;
using date::December;
using date::January;
using date::March;
using date::November;

TEST(DatePicker, SixWeeksFromTheMondayBeforeTheFirst) {
    using date::February;
    const auto december = calendar_days(2026_y / December);
    EXPECT_EQ(december.front().day, 2026_y / November / 30);
    EXPECT_FALSE(december.front().in_month);
    EXPECT_EQ(december[1].day, 2026_y / December / 1);
    EXPECT_TRUE(december[1].in_month);
    EXPECT_TRUE(december[5].weekend);   // Saturday 5 December
    EXPECT_FALSE(december[4].weekend);  // Friday 4 December
    EXPECT_EQ(december.back().day, 2027_y / January / 10);
    EXPECT_EQ(calendar_days(2027_y / February).front().day, 2027_y / February / 1) << "a month starting on Monday";
    EXPECT_EQ(date_text(2026_y / March / 5), "5 Mar 2026");
}

}  // namespace
}  // namespace kestrava::ui
