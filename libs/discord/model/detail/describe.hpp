#pragma once
// The error texts every reader builds, whatever its input form.

#include <cstdint>
#include <string>
#include <string_view>

namespace discord::model::detail {

// JSON kinds as the readers see them; integers split by sign, as parsed.
enum class Kind : std::uint8_t { null, boolean, uinteger, sinteger, floating, string, array, object };

// Descriptions of the value met ("integer `5`", "string \"a\"", "map" …).
std::string found_bool(bool value);
std::string found_uint(std::uint64_t value);
std::string found_sint(std::int64_t value);
std::string found_float(double value);
std::string found_string(std::string_view value);
std::string_view found_kind(Kind kind);  // null, sequence, map

std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string duplicate_field(std::string_view key);
std::string struct_word(std::string_view record_name);  // "struct User"

}  // namespace discord::model::detail
