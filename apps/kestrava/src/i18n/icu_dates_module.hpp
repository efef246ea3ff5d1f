#pragma once
// The seam between the localised dates and ICU's date formatting: ICU's i18n
// library lives in a shared module beside the program (kestrava-dates.so),
// loaded with the first date written in a language other than English or
// Brazilian Portuguese, so a start maps none of it.

#include <array>
#include <cstdint>
#include <string>

#include "util/loadable_module.hpp"

namespace kestrava::i18n::icu_dates_module {

inline constexpr std::uint32_t kApiVersion = 1;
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
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::i18n::icu_dates_module
