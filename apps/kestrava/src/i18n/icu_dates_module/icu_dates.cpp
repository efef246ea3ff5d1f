// The dates module: ICU's date formatting behind the table of functions the
// localised dates load (i18n/icu_dates_module.hpp).
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <unordered_map>

#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n::icu_dates_module {
namespace {

icu::Locale locale_of(const std::string& language) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(language.data(), static_cast<int32_t>(language.size())), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

// One formatter per language and skeleton and thread: ICU's formatters are
// costly to make and not to be shared between threads.
icu::SimpleDateFormat* formatter(const std::string& language, const std::string& skeleton) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> made;
    const std::string key = language + '\n' + skeleton;
    if (const auto found = made.find(key); found != made.end()) return found->second.get();
    const icu::Locale locale = locale_of(language);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return made.emplace(key, nullptr).first->second.get();
    const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    auto format = std::make_unique<icu::SimpleDateFormat>(best, locale, status);
    if (U_FAILURE(status)) return made.emplace(key, nullptr).first->second.get();
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());  // the time given is already local
    return made.emplace(key, std::move(format)).first->second.get();
}

bool format_time(const std::string& skeleton, std::int64_t since_epoch_local, const std::string& language,
                 std::string& out) {
    icu::SimpleDateFormat* format = formatter(language, skeleton);
    if (!format) return false;
    icu::UnicodeString text;
    format->format(static_cast<UDate>(since_epoch_local) * 1000.0, text);
    out.clear();
    text.toUTF8String(out);
    return true;
}

std::array<std::string, 7> weekday_names(const std::string& language) {
    std::array<std::string, 7> names;
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale_of(language), status);
    int32_t count = 0;
    const icu::UnicodeString* days =
        U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::SHORT)
                          : nullptr;
    // ICU counts from Sunday = 1; ours from Monday = 0.
    for (unsigned day = 0; day < 7; ++day)
        if (const int32_t index = static_cast<int32_t>((day + 1) % 7) + 1; days && index < count)
            days[index].toUTF8String(names[day]);
    return names;
}

constexpr Api kApi{.version = kApiVersion, .format = format_time, .weekday_short_names = weekday_names};

}  // namespace
}  // namespace kestrava::i18n::icu_dates_module

extern "C" __attribute__((visibility("default"))) const kestrava::i18n::icu_dates_module::Api*
kestrava_icu_dates_module_api() {
    return &kestrava::i18n::icu_dates_module::kApi;
}
