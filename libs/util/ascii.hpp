#pragma once
// ASCII case folding, for names the protocols and file systems compare without case.

#include <string>
#include <string_view>

namespace util {

// ASCII letters lower-cased, every other byte kept.
inline std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Whether `text` begins with `prefix`, ASCII letters compared without case
// (URL schemes, RFC 3986 section 3.1).
inline bool ascii_starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lower_ascii(text.substr(0, prefix.size())) == lower_ascii(prefix);
}

}  // namespace util
