#pragma once

#include <cstddef>
#include <string_view>

namespace discord::gateway {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace discord::gateway
