#pragma once
// Faults a drawn text shows whatever its language: a character that reached
// the painter as the replacement ("?", U+FFFD) though the text has another,
// and capitals made by ASCII's rule alone, which leave other letters small.

#include <string>
#include <string_view>

#include "i18n/upper_case.hpp"
#include "util/utf8.hpp"

namespace window_test {

// The glyphs hold more "?" or U+FFFD than the text's own characters do.
inline bool drawn_with_replacements(std::string_view text, std::u32string_view glyphs) {
    int in_text = 0, drawn = 0;
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::utf8_decode(text, i);
        if (c.valid && (c.code_point == U'?' || c.code_point == 0xFFFD)) ++in_text;
        i += c.length;
    }
    for (const char32_t c : glyphs) drawn += c == U'?' || c == 0xFFFD;
    return drawn > in_text;
}

// A word of ASCII capitals (two at least: "Hồ" is a capital and a small
// letter) and no ASCII small letter that upper case would still change
// ("CONTEúDO", "STRAßE"): the first such word, or empty.
inline std::string capitals_of_ascii_only(std::string_view text) {
    const auto letter = [](char32_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x2BFF));
    };
    std::string word;
    int capitals = 0;
    bool small = false;
    const auto faulty = [&] { return capitals >= 2 && !small && kestrava::i18n::upper_case(word, "en") != word; };
    for (std::size_t i = 0; i <= text.size();) {
        const util::Utf8Char c = i < text.size() ? util::utf8_decode(text, i) : util::Utf8Char{U' ', 1, true};
        if (c.valid && letter(c.code_point)) {
            util::utf8_append(word, c.code_point);
            capitals += c.code_point >= 'A' && c.code_point <= 'Z';
            small |= c.code_point >= 'a' && c.code_point <= 'z';
        } else {
            if (faulty()) return word;
            word.clear();
            capitals = 0;
            small = false;
        }
        i += c.length;
    }
    return {};
}

}  // namespace window_test
