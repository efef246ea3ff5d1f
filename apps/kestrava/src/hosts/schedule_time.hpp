#pragma once
// The moment a "Schedule Message" choice stands for: a local date and a time
// of day resolved in a time zone, accepted only when it exists and is later
// than now.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <date/date.h>

namespace date {
class time_zone;
}

namespace kestrava::hosts {

struct ScheduledMoment {
    std::chrono::sys_seconds utc;
    std::int32_t offset_seconds = 0;  // the zone's UTC offset at that local time
    bool operator==(const ScheduledMoment&) const = default;
};

// None for a time of day outside 0..1439 minutes, a local time the clocks skip,
// or a moment not strictly after `now`. A repeated local time takes its first
// occurrence.
std::optional<ScheduledMoment> resolve_schedule(date::year_month_day day, int minutes, const date::time_zone& zone,
                                                std::chrono::system_clock::time_point now);

// The dialog's starting choice for "Custom...": the quarter hour after now + 15
// minutes, on that moment's date; 24:00 becomes 00:00 of the next day.
struct LocalChoice {
    date::year_month_day day;
    int minutes = 0;
    bool operator==(const LocalChoice&) const = default;
};
LocalChoice custom_schedule_default(date::local_seconds now);

// A time of day as the time field shows it: "%H:%M" or "%I:%M %P"
// ("09:15 pm"); minutes outside 0..1439 show as midnight.
std::string schedule_time_text(int minutes, bool hour24);

// The time drop-down's rows: every quarter hour from 00:00 to 23:45, the
// value in minutes after midnight, labelled "%H:%M" or "12:15 am".
struct TimeOfDayOption {
    int minutes = 0;
    std::string label;
};
std::vector<TimeOfDayOption> time_of_day_options(bool hour24);

}  // namespace kestrava::hosts
