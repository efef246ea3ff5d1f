#pragma once
// Small text helpers the hosts share: trimming and cutting UTF-8 by characters.

#include <cstddef>
#include <string_view>

namespace kestrava::hosts {

// The text without white space at either end.
std::string_view trimmed(std::string_view text);

// The first `count` characters (code points) of UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace kestrava::hosts
