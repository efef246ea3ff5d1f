#include "hosts/schedule_time.hpp"

#include <cstdio>

#include <date/tz.h>

namespace kestrava::hosts {

std::optional<ScheduledMoment> resolve_schedule(date::year_month_day day, int minutes, const date::time_zone& zone,
                                                std::chrono::system_clock::time_point now) {
    if (minutes < 0 || minutes >= 24 * 60 || !day.ok()) return std::nullopt;
    const date::local_seconds local = date::local_days(day) + std::chrono::minutes(minutes);
    const date::local_info info = zone.get_info(local);
    if (info.result == date::local_info::nonexistent) return std::nullopt;
    // Unique and ambiguous alike: the first offset the zone gives is the earlier moment.
    const std::chrono::seconds offset = info.first.offset;
    const std::chrono::sys_seconds utc{local.time_since_epoch() - offset};
    if (utc <= now) return std::nullopt;
    return ScheduledMoment{utc, static_cast<std::int32_t>(offset.count())};
}

LocalChoice custom_schedule_default(date::local_seconds now) {
    const date::local_seconds later = now + std::chrono::minutes(15);
    const date::local_days day = date::floor<date::days>(later);
    const auto minute_of_day = std::chrono::duration_cast<std::chrono::minutes>(later - day).count();
    const int proposed = static_cast<int>((minute_of_day / 15 + 1) * 15);
    if (proposed >= 24 * 60) return {date::year_month_day(day + date::days(1)), 0};
    return {date::year_month_day(day), proposed};
}

std::string schedule_time_text(int minutes, bool hour24) {
    if (minutes < 0 || minutes >= 24 * 60) minutes = 0;
    const int hour = minutes / 60, minute = minutes % 60;
    char label[16];
    if (hour24) std::snprintf(label, sizeof label, "%02d:%02d", hour, minute);
    else std::snprintf(label, sizeof label, "%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? "am" : "pm");
    return label;
}

std::vector<TimeOfDayOption> time_of_day_options(bool hour24) {
    std::vector<TimeOfDayOption> options;
    for (int minutes = 0; minutes < 24 * 60; minutes += 15) options.push_back({minutes, schedule_time_text(minutes, hour24)});
    return options;
}

}  // namespace kestrava::hosts
