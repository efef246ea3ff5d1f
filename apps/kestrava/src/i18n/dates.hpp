#pragma once
// Dates and times in the local time zone, in the words of the interface
// language: message and embed times, timestamp markup, Portuguese patterns,
// the other languages' own order and names.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace kestrava::i18n {

// The 24-hour preference (the user's local preferences).
void set_24_hour(bool on);
bool uses_24_hour();
std::string_view short_time_pattern();  // "%H:%M" or "%-I:%M %p"
std::string_view long_time_pattern();   // "%H:%M:%S" or "%-I:%M:%S %p"

// Where and when "now" is: the local zone and the current instant.
struct Clock {
    const date::time_zone* zone = nullptr;  // none: UTC
    std::chrono::sys_seconds now;
};
Clock system_clock();  // the local zone (local_zone_name) and the system clock
// The clock's now as local wall time: seconds since the epoch in its zone.
std::chrono::seconds local_wall_time(const Clock& clock);

// A moment with the UTC offset it is shown in.
struct ZonedMoment {
    std::chrono::sys_seconds instant;
    std::chrono::seconds offset{0};
};

// An instant with the offset of the clock's zone at that instant.
ZonedMoment zoned_moment(const Clock& clock, std::chrono::sys_seconds instant);

// An RFC 3339 timestamp ("2026-12-15T15:04:05.123+00:00"); none when it does not parse.
std::optional<std::chrono::sys_seconds> parse_rfc3339(std::string_view text);

// strftime-style formatting of a wall-clock time: %Y %m %d %e %H %M %S %I %p %B %b %A %a %y %j %%,
// with '-' for no padding ("%-d", "%-I"); English names.
std::string format_wall_time(std::string_view pattern, std::chrono::seconds since_epoch_local);

// Portuguese word order and month and weekday names (month 0..11, weekday 0..6 from Monday).
std::string pt_br_date_format(std::string_view pattern, unsigned month, unsigned weekday);
// The pattern for the current language and a day (days since 1970-01-01).
std::string localize_date_pattern(std::string_view pattern, std::chrono::sys_days day);
// A wall-clock time in the current language: English as the pattern says,
// Portuguese by its rewrites, every other language in its own order and words.
std::string format_local(std::string_view pattern, std::chrono::seconds since_epoch_local);
std::string format_date_time(const ZonedMoment& moment, std::string_view pattern);
// A calendar day in the current language's words and word order ("%a %-d %b %Y").
std::string format_day(std::string_view pattern, std::chrono::sys_days day);
// A calendar's column heading for a weekday (0..6 from Monday): "Mo" in English, "seg" in Portuguese.
std::string weekday_heading(unsigned weekday);

std::string time_of_day(std::string_view iso, const Clock& clock = system_clock());
std::string message_timestamp(std::string_view iso, const Clock& clock = system_clock());
std::string embed_timestamp(std::string_view iso, const Clock& clock = system_clock());
// The service's timestamp markup: Unix seconds and a style letter.
std::string markup_timestamp(std::int64_t seconds, char style, const Clock& clock = system_clock());
// The local date of an instant (seconds since the epoch) as "%d/%m/%Y" in the
// current language's form; empty outside the calendar's years.
std::string numeric_date(std::int64_t seconds, const Clock& clock);

// Relative times for markup style 'R' (seconds from now, positive in the future); the widget
// layer installs its own, until then the moment is shown as style 'f'.
using RelativeTimeText = std::string (*)(std::int64_t seconds_from_now);
void set_relative_time_text(RelativeTimeText text);

}  // namespace kestrava::i18n
