#pragma once
// Compact JSON text appended to a growing string: the pieces every record
// writer is made of.

#include <boost/json/fwd.hpp>

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace discord::model::detail {

// The text in double quotes: `"` and `\` escaped, \b \t \n \f \r for those
// controls, \u00xx for the other bytes below 0x20; every other byte as it is.
void write_json_string(std::string& out, std::string_view text);

// Any JSON value, compact, object members in the value's own order. A float
// always keeps a fraction or an exponent, so it reads back as a float.
void write_json_value(std::string& out, const boost::json::value& value);

template <std::integral Int>
void write_json_integer(std::string& out, Int value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace discord::model::detail
