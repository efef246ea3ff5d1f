#include "discord/http/text.hpp"

#include <cstdint>

namespace discord::str {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Length of the UTF-8 sequence led by `lead`, 0 for a byte that cannot lead one.
int sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The code point of the sequence of `length` bytes at `at` (assumed well formed
// enough to compare with the white-space list; malformed bytes never match).
char32_t decode(std::string_view text, size_t at, int length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    switch (length) {
    case 1: return byte(0);
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return 0xFFFD;
    }
}

}  // namespace

std::string_view trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        int length = sequence_length(static_cast<unsigned char>(text[begin]));
        if (length == 0 || begin + length > text.size() || !is_white_space(decode(text, begin, length))) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the lead byte of the last character.
        size_t lead = end - 1;
        while (lead > begin && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80 && end - lead < 4) --lead;
        int length = sequence_length(static_cast<unsigned char>(text[lead]));
        if (length == 0 || lead + length != end || !is_white_space(decode(text, lead, length))) break;
        end = lead;
    }
    return text.substr(begin, end - begin);
}

}  // namespace discord::str
