#include "util/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace util {

void utf8_append(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else if (c < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        out.append(bytes, sizeof bytes);
    }
}

namespace {

// Length of the valid prefix of `text` starting at `at`.
std::size_t valid_until(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        // ASCII runs dominate the texts we check (JSON frames): eight bytes at a time.
        if (text.size() - at >= 8) {
            std::uint64_t block;
            std::memcpy(&block, text.data() + at, 8);
            if ((block & 0x8080808080808080ull) == 0) {
                at += 8;
                continue;
            }
        }
        const Utf8Step step = utf8_step(text, at);
        if (!step.valid) return at;
        at += step.length;
    }
    return at;
}

}  // namespace

bool utf8_valid(std::string_view text) { return valid_until(text, 0) == text.size(); }

std::string utf8_lossy(std::string text, Utf8Replacement rule) {
    std::size_t at = valid_until(text, 0);
    if (at == text.size()) return text;
    std::string out(text, 0, at);
    out.reserve(text.size() + 8);
    while (at < text.size()) {
        const std::size_t valid_end = valid_until(text, at);
        out.append(text, at, valid_end - at);
        at = valid_end;
        if (at == text.size()) break;
        const Utf8Char invalid = utf8_decode(text, at, rule);
        utf8_append(out, invalid.code_point);
        at += invalid.length;
    }
    return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < count; ++chars) at += utf8_decode(text, at).length;
    return text.substr(0, at);
}

std::size_t utf8_count(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); ++chars) at += utf8_step(text, at).length;
    return chars;
}

std::string_view utf8_truncate(std::string_view text, std::size_t max_bytes) {
    if (max_bytes >= text.size()) return text;
    return text.substr(0, utf8_char_start(text, max_bytes));
}

std::size_t utf8_whole_length(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t lead = utf8_char_start(text, text.size() - 1);
    const Utf8Step step = utf8_step(text, lead);
    const bool cut_off = !step.valid && lead + step.length == text.size() &&
                         step.length < utf8_lead_length(static_cast<unsigned char>(text[lead]));
    return cut_off ? lead : text.size();
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Char c = utf8_decode(text, begin);
        if (!c.valid || !is_white_space(c.code_point)) break;
        begin += c.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the lead byte of the last character (at most four bytes).
        std::size_t lead = end - 1;
        while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
        const Utf8Char c = utf8_decode(text, lead);
        if (!c.valid || lead + c.length != end || !is_white_space(c.code_point)) break;
        end = lead;
    }
    return text.substr(begin, end - begin);
}

}  // namespace util
