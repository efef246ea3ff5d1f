#pragma once
// Counts as people read them: a comma between groups of three digits.

#include <cstdint>
#include <string>

namespace kestrava::i18n {

// 1234567 → "1,234,567".
std::string digit_groups(std::uint64_t n);

}  // namespace kestrava::i18n
