#pragma once
// The snowflake id every record of the service shares.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/reading.hpp"

namespace boost::json {
class value;
class array;
}

namespace discord::model {

// Outcome of reading a decimal text as an unsigned 64-bit number: an optional
// leading "+", then ASCII digits only; the first bad character or the first
// overflowing digit from the left decides.
enum class DecimalParse : std::uint8_t { ok, empty, invalid_digit, too_large };

struct DecimalResult {
    DecimalParse status = DecimalParse::empty;
    std::uint64_t value = 0;
};

DecimalResult parse_decimal_u64(std::string_view text);

// The error text of a failed decimal parse ("invalid digit found in string" …).
std::string_view decimal_parse_message(DecimalParse status);

struct Id {
    std::uint64_t value = 0;

    constexpr Id() = default;
    constexpr explicit Id(std::uint64_t v) : value(v) {}

    constexpr std::uint64_t get() const { return value; }
    friend constexpr auto operator<=>(Id, Id) = default;

    // Decimal digits, no sign, no padding ("0" for zero).
    std::string to_string() const;

    // Lenient form: a string passing the strict string rule, or a non-negative
    // integer; anything else (a negative integer included) gives none.
    static std::optional<Id> from_value(const boost::json::value& value);

    // Strict readers of one id (string of digits or JSON integer).
    static ReadResult<Id> deserialize_value(const boost::json::value& value);
    static ReadResult<Id> deserialize_value_ref(const boost::json::value& value);
    static ReadResult<Id> deserialize_json_str(std::string_view text);
    static ReadResult<Id> deserialize_json_slice(ByteView bytes);
    // Optional ids: null gives none, anything else the strict rule.
    static ReadResult<std::optional<Id>> deserialize_value_opt(const boost::json::value& value);
    static ReadResult<std::optional<Id>> deserialize_json_str_opt(std::string_view text);
    static ReadResult<std::optional<Id>> deserialize_json_slice_opt(ByteView bytes);
    // Lists of ids, each by the strict rule; any other value than an array
    // fails with "a sequence".
    static ReadResult<std::vector<Id>> vec_from_value_seq_ref(const boost::json::array& array);
    static ReadResult<std::vector<Id>> vec_deserialize_value_ref(const boost::json::value& value);
    static ReadResult<std::vector<Id>> vec_from_json_str(std::string_view text);
    static ReadResult<std::vector<Id>> vec_from_json_slice(ByteView bytes);
};

}  // namespace discord::model

template <>
struct std::hash<discord::model::Id> {
    std::size_t operator()(discord::model::Id id) const noexcept { return std::hash<std::uint64_t>{}(id.value); }
};
