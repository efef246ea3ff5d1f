// The dates module: ICU's date, number and list formatting behind the table
// of functions the localised dates, numbers and lists load (i18n/icu_dates_module.hpp).
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/listformatter.h>
#include <unicode/numberformatter.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>
#include <vector>
#include <unordered_map>

#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n::icu_dates_module {
namespace {

// A tag ICU cannot parse gives the root locale, so callers need no error path of their own for it.
icu::Locale locale_of(const std::string& language) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(language.data(), static_cast<int32_t>(language.size())), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

// One formatter per language and skeleton and thread: ICU's formatters are
// costly to make and not to be shared between threads.
icu::SimpleDateFormat* formatter(const std::string& language, const std::string& skeleton) {
    // The map owns the formatters and nothing erases entries, so the raw pointers handed out stay
    // good for the life of the thread. They must not be passed to another thread.
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> made;
    // The newline keeps language and skeleton apart, so two different pairs cannot run together
    // into one key.
    const std::string key = language + '\n' + skeleton;
    if (const auto found = made.find(key); found != made.end()) return found->second.get();
    const icu::Locale locale = locale_of(language);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    // The failure is stored as a null entry: later calls for the same pair return null at once
    // instead of building a generator again.
    if (U_FAILURE(status)) return made.emplace(key, nullptr).first->second.get();
    // The skeleton only names the fields; the generator picks their order and punctuation for the
    // locale. ICU calls do nothing once status holds a failure, so the one check after the
    // formatter is made covers this call too.
    const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    auto format = std::make_unique<icu::SimpleDateFormat>(best, locale, status);
    if (U_FAILURE(status)) return made.emplace(key, nullptr).first->second.get();
    // Without GMT here the formatter would use the default zone and add an offset a second time.
    // adoptTimeZone takes ownership, hence the clone of ICU's shared GMT object.
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());  // the time given is already local
    return made.emplace(key, std::move(format)).first->second.get();
}

bool format_time(const std::string& skeleton, std::int64_t since_epoch_local, const std::string& language,
                 std::string& out) {
    icu::SimpleDateFormat* format = formatter(language, skeleton);
    if (!format) return false;
    icu::UnicodeString text;
    // UDate counts milliseconds, so one second becomes 1000.0.
    format->format(static_cast<UDate>(since_epoch_local) * 1000.0, text);
    // toUTF8String appends, so old content must go first. Clearing only after the failure return
    // leaves `out` untouched when the result is false.
    out.clear();
    text.toUTF8String(out);
    return true;
}

std::array<std::string, 7> weekday_names(const std::string& language) {
    std::array<std::string, 7> names;
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale_of(language), status);
    int32_t count = 0;
    // The array belongs to `symbols`, so the names are copied out before it goes. Slot 0 is unused
    // in ICU's table: Monday, our 0, reads slot 2, and Sunday, our 6, reads slot 1. A failure
    // leaves `days` null and all seven names empty.
    const icu::UnicodeString* days =
        U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::SHORT)
                          : nullptr;
    // ICU counts from Sunday = 1; ours from Monday = 0.
    for (unsigned day = 0; day < 7; ++day)
        if (const int32_t index = static_cast<int32_t>((day + 1) % 7) + 1; days && index < count)
            days[index].toUTF8String(names[day]);
    return names;
}

// One number formatter per language and thread, like the date formatters.
const icu::number::LocalizedNumberFormatter& number_formatter(const std::string& language) {
    // Formatters are held by value, yet the returned reference survives later insertions, because
    // unordered_map does not move its elements when it grows.
    thread_local std::unordered_map<std::string, icu::number::LocalizedNumberFormatter> made;
    if (const auto found = made.find(language); found != made.end()) return found->second;
    return made.emplace(language, icu::number::NumberFormatter::withLocale(locale_of(language))).first->second;
}

bool group_digits(std::uint64_t n, const std::string& language, std::string& out) {
    UErrorCode status = U_ZERO_ERROR;
    // Passed as decimal text because ICU's formatInt takes a signed 64-bit value, which the upper
    // half of uint64_t does not fit.
    const std::string digits = std::to_string(n);
    const icu::UnicodeString text =
        number_formatter(language)
            .formatDecimal(icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())), status)
            .toString(status);
    if (U_FAILURE(status)) return false;
    out.clear();
    text.toUTF8String(out);
    return true;
}

// One list formatter per language, kind and thread; nullptr where ICU makes none.
icu::ListFormatter* list_formatter(const std::string& language, bool alternatives) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::ListFormatter>> made;
    // The suffix gives the "and" and "or" formatters of a language separate entries.
    const std::string key = language + (alternatives ? "\nor" : "\nand");
    if (const auto found = made.find(key); found != made.end()) return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> format(icu::ListFormatter::createInstance(
        locale_of(language), alternatives ? ULISTFMT_TYPE_OR : ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    // Resetting stores null for this key, so join_list reports false from then on without asking
    // ICU again.
    if (U_FAILURE(status)) format.reset();
    return made.emplace(key, std::move(format)).first->second.get();
}

bool join_list(const std::vector<std::string>& items, bool alternatives, const std::string& language, std::string& out) {
    icu::ListFormatter* format = list_formatter(language, alternatives);
    if (!format) return false;
    std::vector<icu::UnicodeString> texts;
    texts.reserve(items.size());
    for (const std::string& item : items) texts.push_back(icu::UnicodeString::fromUTF8(item));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString joined;
    format->format(texts.data(), static_cast<int32_t>(texts.size()), joined, status);
    if (U_FAILURE(status)) return false;
    out.clear();
    joined.toUTF8String(out);
    return true;
}

// Builds a new generator on each call and keeps nothing, unlike the cached formatters above, so
// calling it for every date would be costly.
bool date_time_glue(const std::string& language, std::string& out) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale_of(language), status));
    if (U_FAILURE(status) || !generator) return false;
    out.clear();
    generator->getDateTimeFormat().toUTF8String(out);
    // A pattern lacking either placeholder would lose the date or the time, so it counts as
    // failure; `out` has been overwritten by then. With "{1}, {0}", a date 15/12/2026 and a time
    // 15:04 read "15/12/2026, 15:04".
    return out.find("{0}") != std::string::npos && out.find("{1}") != std::string::npos;
}

constexpr Api kApi{.version = kApiVersion,
                   .format = format_time,
                   .weekday_short_names = weekday_names,
                   .group_digits = group_digits,
                   .join_list = join_list,
                   .date_time_glue = date_time_glue};

}  // namespace
}  // namespace kestrava::i18n::icu_dates_module

// C linkage keeps the symbol's name unmangled, so it must stay equal to kEntryName in the header;
// default visibility exports it even in a build that hides symbols. The table returned has static
// storage, so the caller does not free it.
extern "C" __attribute__((visibility("default"))) const kestrava::i18n::icu_dates_module::Api*
kestrava_icu_dates_module_api() {
    return &kestrava::i18n::icu_dates_module::kApi;
}
