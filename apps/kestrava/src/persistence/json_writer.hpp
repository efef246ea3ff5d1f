#pragma once
// Writing the local JSON files: compact or pretty (two-space indent, one
// member per line), with keys in stored or ascending byte order, and numbers
// that always show whether they are integers or fractions.

#include <string>

#include <boost/json/value.hpp>

namespace kestrava::persistence {

struct WriteStyle {
    bool pretty = false;
    bool sort_keys = false;
};

// Appends `value`; no trailing line break.
void write_json(const boost::json::value& value, std::string& out, WriteStyle style);

// A float as the shortest decimal that reads back to the same 32-bit value; null when not finite.
boost::json::value f32_value(float number);
// A float widened to 64 bits (1.1 becomes 1.100000023841858); null when not finite.
boost::json::value f32_widened_value(float number);

}  // namespace kestrava::persistence
