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

}  // namespace util
