#pragma once
// The seam between the localised dates, numbers and lists and ICU's
// formatting: ICU's i18n library lives in a shared module beside the program
// (kestrava-dates.so), loaded with the first date, grouped number or list
// written in a language other than English (dates: or Brazilian Portuguese),
// so a start maps none of it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::i18n::icu_dates_module {

inline constexpr std::uint32_t kApiVersion = 2;
inline constexpr const char* kEntryName = "kestrava_icu_dates_module_api";
inline constexpr const char* kFileName = "kestrava-dates.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // A wall-clock time (seconds since the epoch, already in local time) with
    // the fields of an ICU skeleton as `language` (a BCP 47 tag) writes them;
    // false, `out` untouched, when ICU makes no formatter for them.
    bool (*format)(const std::string& skeleton, std::int64_t since_epoch_local, const std::string& language,
                   std::string& out);
    // The seven short stand-alone weekday names from Monday; empty where ICU has none.
    std::array<std::string, 7> (*weekday_short_names)(const std::string& language);
    // A whole number with the language's digit grouping ("1.024", "1\u00A0024"); false when ICU has no formatter.
    bool (*group_digits)(std::uint64_t n, const std::string& language, std::string& out);
    // The items joined as the language joins a list: with its "and" (or, with
    // `alternatives`, its "or") pattern; false when ICU has no pattern.
    bool (*join_list)(const std::vector<std::string>& items, bool alternatives, const std::string& language,
                      std::string& out);
    // How the language joins a date and a time: "{1} {0}" with {1} the date and {0} the time.
    bool (*date_time_glue)(const std::string& language, std::string& out);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

// The module's functions, loaded on the first call; nullptr when it cannot
// load (logged once): callers then write as in English.
const Api* loaded();

}  // namespace kestrava::i18n::icu_dates_module
