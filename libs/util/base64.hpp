#pragma once
// Standard base64 (RFC 4648 section 4), strict: canonical "=" padding, zero
// trailing bits, no characters outside the alphabet (no spaces or line breaks).

#include <optional>
#include <string>
#include <string_view>

namespace util {

std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace util
