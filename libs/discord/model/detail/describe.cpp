/*
 * Builds the wording of read errors from two halves: what was met in the input and what was
 * expected there. The found_* functions word the met value, and invalid_type and invalid_value
 * join that wording to the expected part. Nothing here keeps state or knows a position; TextSource
 * picks the found_* function by the kind of its last token and attaches the position itself.
 */
#include "discord/model/detail/describe.hpp"

#include <charconv>
#include <cstdio>

namespace discord::model::detail {

std::string found_bool(bool value) { return value ? "boolean `true`" : "boolean `false`"; }

std::string found_uint(std::uint64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string found_sint(std::int64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string found_float(double value) {
    // Shortest text that reads back to the same double; ".0" keeps it a float.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc{} ? end : buffer);
    // The value 2 prints as "2" and becomes "2.0", while "1e+30" has its exponent. The n keeps
    // "inf" and "nan" from getting a fraction.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return "floating point `" + text + "`";
}

std::string found_string(std::string_view value) {
    std::string out = "string \"";
    out.reserve(out.size() + value.size() + 1);
    // Read as unsigned, since a signed char from 0x80 up would be negative and pass the test for
    // control bytes below.
    for (unsigned char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[12];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string_view found_kind(Kind kind) {
    switch (kind) {
    case Kind::null: return "null";
    case Kind::array: return "sequence";
    case Kind::object: return "map";
    // The scalar kinds end here without their value; fail_invalid_type words those through the
    // other functions and calls this one for null, arrays and objects.
    default: return "value";
    }
}

std::string invalid_type(std::string_view found, std::string_view expected) {
    std::string out = "invalid type: ";
    out.append(found).append(", expected ").append(expected);
    return out;
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    std::string out = "invalid value: ";
    out.append(found).append(", expected ").append(expected);
    return out;
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    std::string out = "invalid length " + std::to_string(length) + ", expected ";
    out.append(expected);
    return out;
}

std::string duplicate_field(std::string_view key) {
    std::string out = "duplicate field `";
    out.append(key).append("`");
    return out;
}

std::string struct_word(std::string_view record_name) {
    std::string out = "struct ";
    out.append(record_name);
    return out;
}

}  // namespace discord::model::detail
