#pragma once
// Small text helpers shared by the service client.

#include <string_view>

namespace discord::str {

// `text` without its leading and trailing Unicode white space (the
// White_Space property); never allocates.
std::string_view trim(std::string_view text);

}  // namespace discord::str
