#include "i18n/locale_dates.hpp"

#include <array>
#include <string>
#include <unordered_map>

#include "i18n/dates.hpp"
#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n {
namespace {

// ICU's formatting, loaded with the first date that needs it.
const icu_dates_module::Api* icu_dates() { return icu_dates_module::loaded(); }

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
    std::string out;
    const auto* icu = skeleton.empty() ? nullptr : icu_dates();
    if (icu && icu->format(skeleton, since_epoch_local.count(), std::string(language), out)) return out;
    return format_wall_time(pattern, since_epoch_local);
}

std::string weekday_short_name(unsigned weekday, std::string_view language) {
    // Read once per language and thread: a calendar asks for its seven headings every frame.
    thread_local std::unordered_map<std::string, std::array<std::string, 7>> read;
    auto [names, fresh] = read.try_emplace(std::string(language));
    if (fresh)
        if (const auto* icu = icu_dates()) names->second = icu->weekday_short_names(names->first);
    return names->second[weekday % 7];
}

std::string date_and_time(std::string_view date, std::string_view time, std::string_view language) {
    std::string glue;
    const auto* icu = icu_dates();
    if (!icu || !icu->date_time_glue(std::string(language), glue)) glue = "{1}, {0}";
    // The glue is an ICU pattern: {1} the date, {0} the time, quoted literals
    // without their quotes ("''" is one quote).
    std::string out;
    for (std::size_t i = 0; i < glue.size(); ++i) {
        if (glue.compare(i, 3, "{1}") == 0) {
            out += date;
            i += 2;
        } else if (glue.compare(i, 3, "{0}") == 0) {
            out += time;
            i += 2;
        } else if (glue[i] != '\'') {
            out.push_back(glue[i]);
        } else if (i + 1 < glue.size() && glue[i + 1] == '\'') {
            out.push_back(glue[++i]);
        }
    }
    return out;
}

}  // namespace kestrava::i18n
