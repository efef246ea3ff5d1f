#pragma once
// UTF-8, written once: the strict decoding step, decoding to code points,
// encoding, validation, lossy repair with the caller's replacement rule, and
// the Unicode White_Space property the text trimmers share.

#include <cstddef>
#include <string>
#include <string_view>

namespace util {

// One decoding step at `at` (before the end of `text`): a valid sequence of
// `length` bytes (1 to 4), or an invalid run of `length` bytes (at least 1),
// the maximal subpart that Unicode replaces with one U+FFFD. Valid means no
// overlong forms, no surrogates, nothing above U+10FFFF, nothing cut off by
// the end of the text.
struct Utf8Step {
    std::size_t length;
    bool valid;
};

inline Utf8Step utf8_step(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, true};
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || byte(i) < low || byte(i) > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

// Length of the valid UTF-8 sequence starting at `at` (1 to 4), or 0 when the
// bytes there are not one.
inline std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const Utf8Step step = utf8_step(text, at);
    return step.valid ? step.length : 0;
}

// The length a sequence led by `lead` has when valid (1 to 4); 0 for a byte
// that never leads one (a continuation byte, C0, C1, F5 to FF).
inline std::size_t utf8_lead_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` continues a sequence (10xxxxxx), so that no character
// starts there.
inline bool utf8_is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Whether byte offset `at` (up to the end) lies between two characters; a
// continuation byte is never taken for a start.
inline bool utf8_is_boundary(std::string_view text, std::size_t at) {
    return at == text.size() || (at < text.size() && !utf8_is_continuation(static_cast<unsigned char>(text[at])));
}

// The start of the character (or invalid subpart) that holds byte `at`,
// before the end of `text`.
inline std::size_t utf8_char_start(std::string_view text, std::size_t at) {
    const std::size_t floor = at > 3 ? at - 3 : 0;
    std::size_t lead = at;
    while (lead > floor && utf8_is_continuation(static_cast<unsigned char>(text[lead]))) --lead;
    return utf8_step(text, lead).length > at - lead ? lead : at;
}

inline constexpr char32_t kReplacementChar = 0xFFFD;

// How invalid bytes are replaced: one U+FFFD per byte, or one per maximal
// invalid subpart (Unicode's recommended practice).
enum class Utf8Replacement { per_byte, per_subpart };

// One decoded character: its code point (U+FFFD for invalid bytes) and the
// bytes it took.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
    bool valid;
};

// Decodes the character at `at` (before the end of `text`).
inline Utf8Char utf8_decode(std::string_view text, std::size_t at,
                            Utf8Replacement rule = Utf8Replacement::per_subpart) {
    const Utf8Step step = utf8_step(text, at);
    if (!step.valid) return {kReplacementChar, rule == Utf8Replacement::per_byte ? 1 : step.length, false};
    auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
    char32_t c = step.length == 1 ? byte(0) : byte(0) & (0x7Fu >> step.length);
    for (std::size_t i = 1; i < step.length; ++i) c = c << 6 | (byte(i) & 0x3F);
    return {c, step.length, true};
}

// Decodes the character at `at` and moves `at` past it.
inline char32_t utf8_next(std::string_view text, std::size_t& at,
                          Utf8Replacement rule = Utf8Replacement::per_subpart) {
    const Utf8Char c = utf8_decode(text, at, rule);
    at += c.length;
    return c.code_point;
}

// Appends the UTF-8 form of `c`; a surrogate or a value above U+10FFFF is
// written as U+FFFD.
void utf8_append(std::string& out, char32_t c);

// Whether all of `text` is valid UTF-8.
bool utf8_valid(std::string_view text);

// `text` with its invalid bytes replaced by U+FFFD under `rule`; valid text
// is returned as it is, without a copy.
std::string utf8_lossy(std::string text, Utf8Replacement rule);

// The first `count` characters of `text` (an invalid subpart counts as one).
std::string_view utf8_prefix(std::string_view text, std::size_t count);

// The characters of `text`, an invalid subpart counting as one.
std::size_t utf8_count(std::string_view text);

// The longest prefix of `text` of at most `max_bytes` bytes that does not
// end inside a character.
std::string_view utf8_truncate(std::string_view text, std::size_t max_bytes);

// The length of `text` less a last sequence that its end cuts off, one the
// bytes that follow may complete; for text that arrives in pieces.
std::size_t utf8_whole_length(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// `text` without its leading and trailing White_Space characters; invalid
// bytes are never white space. Never allocates.
std::string_view trim_white_space(std::string_view text);

}  // namespace util
