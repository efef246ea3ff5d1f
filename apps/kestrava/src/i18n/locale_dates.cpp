#include "i18n/locale_dates.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "i18n/dates.hpp"

namespace kestrava::i18n {
namespace {

icu::Locale locale_of(std::string_view language) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(language.data(), static_cast<int32_t>(language.size())), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

// One formatter per language and skeleton and thread: ICU's formatters are
// costly to make and not to be shared between threads.
icu::SimpleDateFormat* formatter(std::string_view language, const std::string& skeleton) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> made;
    const std::string key = std::string(language) + '\n' + skeleton;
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

}  // namespace

std::string date_skeleton(std::string_view pattern) {
    std::string skeleton;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) continue;
        bool pad = true;
        char c = pattern[++i];
        if (c == '-' && i + 1 < pattern.size()) {
            pad = false;
            c = pattern[++i];
        }
        switch (c) {
            case 'Y': skeleton += "y"; break;
            case 'y': skeleton += "yy"; break;
            case 'm': skeleton += pad ? "MM" : "M"; break;
            case 'd': skeleton += pad ? "dd" : "d"; break;
            case 'e': skeleton += "d"; break;
            case 'B': skeleton += "MMMM"; break;
            case 'b': skeleton += "MMM"; break;
            case 'A': skeleton += "EEEE"; break;
            case 'a': skeleton += "EEE"; break;
            case 'H': skeleton += pad ? "HH" : "H"; break;
            case 'I': skeleton += pad ? "hh" : "h"; break;
            case 'M': skeleton += "mm"; break;
            case 'S': skeleton += "ss"; break;
            case 'p': skeleton += "a"; break;
            case 'j': skeleton += "D"; break;
            default: break;
        }
    }
    return skeleton;
}

std::string format_in_language(std::string_view pattern, std::chrono::seconds since_epoch_local, std::string_view language) {
    const std::string skeleton = date_skeleton(pattern);
    icu::SimpleDateFormat* format = skeleton.empty() ? nullptr : formatter(language, skeleton);
    if (!format) return format_wall_time(pattern, since_epoch_local);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(since_epoch_local.count()) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string weekday_short_name(unsigned weekday, std::string_view language) {
    // Read once per language and thread: a calendar asks for its seven headings every frame.
    thread_local std::unordered_map<std::string, std::array<std::string, 7>> read;
    auto [names, fresh] = read.try_emplace(std::string(language));
    if (fresh) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateFormatSymbols symbols(locale_of(language), status);
        int32_t count = 0;
        const icu::UnicodeString* days =
            U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::SHORT)
                              : nullptr;
        // ICU counts from Sunday = 1; ours from Monday = 0.
        for (unsigned day = 0; day < 7; ++day)
            if (const int32_t index = static_cast<int32_t>((day + 1) % 7) + 1; days && index < count)
                days[index].toUTF8String(names->second[day]);
    }
    return names->second[weekday % 7];
}

}  // namespace kestrava::i18n
