#pragma once
// Counts as people read them: the digits grouped as the interface language
// groups them, and texts whose plural form follows a count.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "i18n/i18n.hpp"

namespace kestrava::i18n {

// 1234567 → "1,234,567" in English (and with no language), "1.234.567" in
// Portuguese, "1 234 567" in Russian: ICU's grouping for the language, loaded
// with the first number grouped in a language other than English.
std::string digit_groups(std::uint64_t n);

// tr_args with a count: the plural form chosen by `n` itself, the {name}
// placeholder filled with n's digit groups, the other placeholders from `more`.
// With no language chosen it takes en-US's forms, so English counts read
// "1 file" and "2 files".
std::string tr_count(std::string_view key, std::string_view name, std::uint64_t n, std::initializer_list<Arg> more = {});

}  // namespace kestrava::i18n
