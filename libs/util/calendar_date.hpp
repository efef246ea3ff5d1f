#pragma once
// Reading a calendar date written as year, month and day ("2021-03-05").

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include <date/date.h>

namespace util {

// Year, month and day of at most 4, 2 and 2 digits with `separator` between
// them and nothing after; none when the text is not such a date or names no
// day of the calendar ("2023-02-29").
inline std::optional<date::year_month_day> read_calendar_date(std::string_view text, char separator) {
    const char between[] = {separator, '\0'};
    const auto field = [&text](std::size_t max_digits, std::string_view then) -> std::optional<unsigned> {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + std::min(text.size(), max_digits), value);
        const auto used = static_cast<std::size_t>(end - text.data());
        if (error != std::errc() || !text.substr(used).starts_with(then)) return std::nullopt;
        text.remove_prefix(used + then.size());
        return value;
    };
    const auto year = field(4, between);
    const auto month = year ? field(2, between) : std::nullopt;
    const auto day = month ? field(2, "") : std::nullopt;
    if (!day || !text.empty()) return std::nullopt;
    const date::year_month_day date{date::year{static_cast<int>(*year)}, date::month{*month}, date::day{*day}};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace util
