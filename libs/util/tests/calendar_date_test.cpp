// Calendar dates read from their written form.
#include <gtest/gtest.h>

#include <optional>

#include "util/calendar_date.hpp"

namespace util {
namespace {

TEST(CalendarDate, ReadsYearMonthAndDayAndRefusesTheRest) {
    using date::day, date::month, date::year;
    const struct {
        const char* text;
        char separator;
        std::optional<date::year_month_day> read;
    } cases[] = {
        {"2021-03-05", '-', year{2021} / month{3} / day{5}},
        {"2021-3-5", '-', year{2021} / month{3} / day{5}},
        {"2024/02/29", '/', year{2024} / month{2} / day{29}},
        {"2023-02-29", '-', std::nullopt},
        {"2024-13-01", '-', std::nullopt},
        {"2024/06/15", '-', std::nullopt},
        {"20210305", '-', std::nullopt},
        {"2021-03-05x", '-', std::nullopt},
        {"2021-03-", '-', std::nullopt},
        {"12021-03-05", '-', std::nullopt},
        {"2021-003-05", '-', std::nullopt},
        {"-2021-03-05", '-', std::nullopt},
        {"", '-', std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_calendar_date(c.text, c.separator), c.read) << c.text;
}

}  // namespace
}  // namespace util
