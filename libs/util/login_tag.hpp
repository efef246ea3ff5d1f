#pragma once

#include <string>
#include <string_view>

namespace util {

// Names a login in logs without revealing it: the first 8 hexadecimal digits
// of the token's SHA-256.
std::string login_tag(std::string_view token);

}  // namespace util
