/*
 * Appends JSON values to a string as compact text, recursing through arrays and objects. Strings
 * are copied in runs between the bytes that a lookup table marks for escaping, and numbers are
 * formatted by to_chars. The output string is only ever appended to, so a caller can put its own
 * text before and after each piece.
 */
#include "discord/model/detail/json_text.hpp"

#include <boost/json/value.hpp>

#include <array>
#include <cmath>

namespace discord::model::detail {
namespace {

// Filled at compile time and indexed by an unsigned byte, so 256 entries cover every index. Bytes
// from 0x7F up stay false and are copied unchanged.
constexpr std::array<bool, 256> needs_escape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

void write_escape(std::string& out, unsigned char c) {
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: {
        constexpr char hex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escaped, sizeof escaped);
    }
    }
}

void write_double(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "null";  // JSON has no such number
        return;
    }
    if (std::isinf(value)) {
        // Beyond every double: reads back as the same infinity.
        out += value > 0 ? "1e999" : "-1e999";
        return;
    }
    // The shortest text of a double needs at most 24 characters, as in -1.7976931348623157e+308,
    // so the conversion always fits.
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
    out += text;
    // The value 3 prints as "3" and becomes "3.0"; without the fraction it would read back as an
    // integer. "1e+30" is left alone.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

void write_json_string(std::string& out, std::string_view text) {
    out += '"';
    // Start of the bytes not yet copied. For a"b the quote at index 1 first appends a, then its
    // escape, and run becomes 2; the append after the loop writes b.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!needs_escape[c]) continue;
        out.append(text.data() + run, i - run);
        write_escape(out, c);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void write_json_value(std::string& out, const boost::json::value& value) {
    switch (value.kind()) {
    case boost::json::kind::null: out += "null"; return;
    case boost::json::kind::bool_: out += value.get_bool() ? "true" : "false"; return;
    case boost::json::kind::int64: write_json_integer(out, value.get_int64()); return;
    case boost::json::kind::uint64: write_json_integer(out, value.get_uint64()); return;
    case boost::json::kind::double_: write_double(out, value.get_double()); return;
    case boost::json::kind::string: write_json_string(out, value.get_string()); return;
    case boost::json::kind::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value.get_array()) {
            if (!first) out += ',';
            first = false;
            write_json_value(out, element);
        }
        out += ']';
        return;
    }
    case boost::json::kind::object: {
        out += '{';
        bool first = true;
        for (const auto& member : value.get_object()) {
            if (!first) out += ',';
            first = false;
            write_json_string(out, member.key());
            out += ':';
            write_json_value(out, member.value());
        }
        out += '}';
        return;
    }
    }
}

}  // namespace discord::model::detail
