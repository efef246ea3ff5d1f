#pragma once
// JSON text, written once: strings, numbers and whole values, compact or
// pretty, members in the value's order or sorted. The program's files, the
// service's request bodies and the model's records are all written here.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace util::json {

// How an infinity is written (JSON has none); NaN is always null. The model's
// cache writes ±1e999, beyond every double, so it reads back as the same
// infinity; files and request bodies write null.
enum class Infinity { null, huge_exponent };

struct WriteStyle {
    bool pretty = false;     // two-space indent, one member or element a line
    bool sort_keys = false;  // object members in ascending byte order of their keys
    Infinity infinity = Infinity::null;
};

// The text in double quotes: `"` and `\` escaped, \b \t \n \f \r for those
// controls, \u00xx for the other bytes below 0x20; every other byte as it is.
void write_string(std::string& out, std::string_view text);

template <std::integral Int>
void write_integer(std::string& out, Int value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The shortest text that reads back to `value`, always with a fraction or an
// exponent ("16.0"), so it reads back as a float.
void write_double(std::string& out, double value, Infinity infinity);

// Appends `value`; no trailing line break.
void write_value(std::string& out, const boost::json::value& value, WriteStyle style = {});

// The text of `value`.
std::string to_text(const boost::json::value& value, WriteStyle style = {});

}  // namespace util::json
