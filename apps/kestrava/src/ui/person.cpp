#include "ui/person.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "i18n/upper_case.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui {

namespace {

constexpr std::array<ondrel::Color32, 6> kFallbackColors = {
    ondrel::Color32::from_rgb(0xc4, 0x51, 0x1f), ondrel::Color32::from_rgb(0x6e, 0x66, 0x5f),
    ondrel::Color32::from_rgb(0x3f, 0x8f, 0x7b), ondrel::Color32::from_rgb(0xc7, 0x86, 0x2b),
    ondrel::Color32::from_rgb(0xb8, 0x43, 0x3f), ondrel::Color32::from_rgb(0x8a, 0x5a, 0x7a)};

}  // namespace

std::size_t avatar_color_index(std::string_view name) {
    std::uint32_t h = 0;
    for (const char c : name) h = h * 31u + static_cast<unsigned char>(c);
    return h % kFallbackColors.size();
}

ondrel::Color32 avatar_fallback_color(std::string_view name) { return kFallbackColors[avatar_color_index(name)]; }

std::string avatar_initial(std::string_view name) {
    if (name.empty()) return {};
    const util::Utf8Char first = util::utf8_decode(name, 0);
    if (!first.valid) return "\uFFFD";
    return i18n::upper_case(name.substr(0, first.length));
}

namespace {

// Turkish and Azerbaijani write I's lower case as ı.
bool default_locale_has_dotless_i() {
    const std::string_view language = icu::Locale::getDefault().getLanguage();
    return language == "tr" || language == "az";
}

}  // namespace

std::string lowered_name(std::string_view name) {
    // ASCII's lower case is ASCII's but for I in two languages: ICU's case
    // mapping (its code and tables, 0.9 MB resident once used) waits for the rest.
    const bool ascii = std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && (name.find('I') == std::string_view::npos || !default_locale_has_dotless_i()))
        return util::lower_ascii(name);
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())))
        .toLower()
        .toUTF8String(out);
    return out;
}

ondrel::Color32 status_color(std::string_view status) {
    if (status == "online" || status == "mobile") return ondrel::Color32::from_rgb(0x4c, 0xb5, 0x9b);
    if (status == "idle") return ondrel::Color32::from_rgb(0xe8, 0xa3, 0x3d);
    if (status == "dnd") return ondrel::Color32::from_rgb(0xe5, 0x48, 0x4d);
    return ondrel::Color32::from_rgb(0x85, 0x7e, 0x78);
}

std::string acronym(std::string_view name) {
    std::string out;
    bool word_start = true;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        const char32_t c = util::utf8_next(name, at);
        if (util::is_white_space(c)) {
            word_start = true;
            continue;
        }
        if (word_start) out.append(name.substr(start, at - start));
        word_start = false;
    }
    return out.empty() ? "?" : out;
}

}  // namespace kestrava::ui
