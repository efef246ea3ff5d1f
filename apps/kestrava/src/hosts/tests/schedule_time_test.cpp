#include <gtest/gtest.h>

#include <algorithm>

#include <date/tz.h>

#include "hosts/schedule_time.hpp"

namespace kestrava::hosts {
namespace {

using namespace std::chrono_literals;
using date::March;
using date::October;

std::chrono::sys_seconds utc(date::year_month_day day, std::chrono::seconds time) {
    return std::chrono::sys_seconds{date::sys_days(day).time_since_epoch() + time};
}

TEST(ScheduleTime, RefusesTheSpringGapAndTakesTheFirstOfTheRepeatedHour) {
    const date::time_zone& berlin = *date::locate_zone("Europe/Berlin");
    const auto long_ago = std::chrono::system_clock::time_point{};
    const date::year_month_day spring = date::year{2026} / March / 29;
    const date::year_month_day autumn = date::year{2026} / October / 25;

    EXPECT_EQ(resolve_schedule(spring, 2 * 60 + 30, berlin, long_ago), std::nullopt) << "02:30 does not exist";
    EXPECT_EQ(resolve_schedule(spring, 3 * 60, berlin, long_ago),
              (ScheduledMoment{utc(spring, 1h), 7200}));
    EXPECT_EQ(resolve_schedule(autumn, 2 * 60 + 30, berlin, long_ago),
              (ScheduledMoment{utc(autumn, 30min), 7200}))
        << "the first 02:30, still in summer time";
}

TEST(ScheduleTime, OnlyALaterMomentOfARealTimeOfDayIsAccepted) {
    const date::time_zone& zone = *date::locate_zone("UTC");
    const date::year_month_day day = date::year{2026} / 5 / 4;
    const auto now = utc(day, 10h + 30min + 15s);
    EXPECT_EQ(resolve_schedule(day, 10 * 60 + 30, zone, now), std::nullopt) << "10:30:00 has passed";
    EXPECT_EQ(resolve_schedule(day, 10 * 60 + 31, zone, now), (ScheduledMoment{utc(day, 10h + 31min), 0}));
    EXPECT_EQ(resolve_schedule(day, 10 * 60 + 30, zone, utc(day, 10h + 30min)), std::nullopt) << "equal is not later";
    EXPECT_EQ(resolve_schedule(day, -1, zone, now), std::nullopt);
    EXPECT_EQ(resolve_schedule(day, 1440, zone, now), std::nullopt);
}

TEST(ScheduleTime, CustomProposesTheQuarterHourAfterFifteenMinutes) {
    const date::year_month_day day = date::year{2026} / 5 / 4;
    const date::year_month_day next = date::year{2026} / 5 / 5;
    const auto at = [&](std::chrono::seconds time) { return date::local_days(day) + time; };
    const std::pair<std::chrono::seconds, LocalChoice> cases[] = {
        {10h + 7min, {day, 10 * 60 + 30}},
        {10h + 14min, {day, 10 * 60 + 30}},
        {23h + 31min, {next, 0}},
        {10h + 15min, {day, 10 * 60 + 45}},
        {23h + 40min, {next, 0}},
        {23h + 50min, {next, 15}},
    };
    for (const auto& [time, expected] : cases) EXPECT_EQ(custom_schedule_default(at(time)), expected) << time.count();
}

}  // namespace
}  // namespace kestrava::hosts

namespace kestrava::hosts {
namespace {

TEST(TimeOfDayOptions, NinetySixQuarterHours) {
    const auto twelve = time_of_day_options(false);
    ASSERT_EQ(twelve.size(), 96u);
    EXPECT_EQ(twelve.front().label, "12:00 am");
    EXPECT_EQ(twelve[1].label, "12:15 am");
    EXPECT_EQ(twelve[48].label, "12:00 pm");
    EXPECT_EQ(twelve[52].label, "01:00 pm");
    EXPECT_EQ(twelve.back().label, "11:45 pm");
    EXPECT_EQ(twelve.back().minutes, 1425);
    const auto day = time_of_day_options(true);
    EXPECT_EQ(day.front().label, "00:00");
    EXPECT_EQ(day.back().label, "23:45");
}

TEST(TimeOfDayOptions, TheFieldShowsAnyMinuteAndMidnightPastTheDay) {
    struct Case {
        int minutes;
        const char* twelve;
        const char* day;
    } cases[] = {{1439, "11:59 pm", "23:59"}, {0, "12:00 am", "00:00"},    {1440, "12:00 am", "00:00"},
                 {-5, "12:00 am", "00:00"},   {725, "12:05 pm", "12:05"}, {61, "01:01 am", "01:01"}};
    for (const Case& c : cases) {
        EXPECT_EQ(schedule_time_text(c.minutes, false), c.twelve) << c.minutes;
        EXPECT_EQ(schedule_time_text(c.minutes, true), c.day) << c.minutes;
    }
    const auto rows = time_of_day_options(false);
    EXPECT_EQ(std::ranges::count(rows, 1439, &TimeOfDayOption::minutes), 0) << "1439 selects no row";
}

}  // namespace
}  // namespace kestrava::hosts
