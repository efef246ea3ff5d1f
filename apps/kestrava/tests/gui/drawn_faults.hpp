#pragma once
// Faults a drawn text shows whatever its language: a character that reached
// the painter as the replacement ("?", U+FFFD) though the text has another,
// capitals made by ASCII's rule alone, which leave other letters small, and
// (in a translated window) a date in English words.

#include <array>
#include <cstddef>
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

// A date written with an English month's abbreviation as English writes it
// ("Jan 1, 2015", "15 Sept 2023"): the first such date, or empty.
inline std::string english_date(std::string_view text) {
    static constexpr std::array<std::string_view, 13> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                                              "Aug", "Sep", "Sept", "Oct", "Nov", "Dec"};
    const auto is_digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    const auto is_letter = [&](std::size_t i) {
        return i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'));
    };
    // How many digits run from `i` on.
    const auto run = [&](std::size_t i) {
        std::size_t n = 0;
        while (is_digit(i + n)) ++n;
        return n;
    };
    for (const std::string_view month : kMonths)
        for (std::size_t at = text.find(month); at != std::string_view::npos; at = text.find(month, at + 1)) {
            const std::size_t after = at + month.size();
            if ((at > 0 && is_letter(at - 1)) || is_letter(after)) continue;
            // Month, day, comma, year: "Jan 1, 2015".
            if (after < text.size() && text[after] == ' ') {
                const std::size_t day = run(after + 1);
                if (day >= 1 && day <= 2 && text.substr(after + 1 + day).starts_with(", ") && run(after + 3 + day) == 4)
                    return std::string(text.substr(at, after + 7 + day - at));
            }
            // Day, month, year: "15 Sept 2023".
            if (at >= 2 && text[at - 1] == ' ' && is_digit(at - 2) && after < text.size() && text[after] == ' ' &&
                run(after + 1) == 4) {
                std::size_t start = at - 1;
                while (start > 0 && is_digit(start - 1)) --start;
                if (at - 1 - start <= 2) return std::string(text.substr(start, after + 5 - start));
            }
        }
    return {};
}

}  // namespace window_test
