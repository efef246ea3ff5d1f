#pragma once
// Strict UTF-8 decoding steps shared by the readers of outside text.

#include <cstddef>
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

}  // namespace util
