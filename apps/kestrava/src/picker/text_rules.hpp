#pragma once
// Small text rules the picker's lists share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::ui::expression {

// Decimal digits with one optional leading "+", fitting 64 bits ("+7", not "-7" or "+").
std::optional<std::uint64_t> decimal_id(std::string_view text);

// ASCII letters lower-cased, every other byte kept.
std::string lower_ascii(std::string_view text);

// Unicode lower-casing (the root locale).
std::string lower_unicode(std::string_view text);

// Whether `text`, lower-cased, contains the (lower-case) query.
bool contains_lower(std::string_view text, std::string_view query);

}  // namespace kestrava::ui::expression
