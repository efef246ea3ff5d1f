#pragma once
// Dates and times in a language's own words and order, through ICU's locale
// data: an strftime-style pattern names the fields to show, the language
// decides their order, their separators and their names.

#include <chrono>
#include <string>
#include <string_view>

namespace kestrava::i18n {

// The fields of an strftime-style pattern ("%A, %B %-d, %Y at %I:%M %p") as
// an ICU skeleton ("EEEEMMMMdyhhmma"); its literal text is left to the language.
std::string date_skeleton(std::string_view pattern);

// A wall-clock time (seconds since the epoch, already in local time) with the
// fields of `pattern`, as the language (a BCP 47 tag such as "de" or "zh-TW") writes them.
std::string format_in_language(std::string_view pattern, std::chrono::seconds since_epoch_local,
                               std::string_view language);

// A date and a time of day joined as the language joins them ("2026/12/29 10:28" in ja).
std::string date_and_time(std::string_view date, std::string_view time, std::string_view language);

// A weekday's short name for a calendar's heading (0..6 from Monday).
std::string weekday_short_name(unsigned weekday, std::string_view language);

}  // namespace kestrava::i18n
