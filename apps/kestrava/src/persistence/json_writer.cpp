/*
 * Turns a JSON value into text by one recursive walk that appends to the caller's string, and
 * builds JSON values out of floats. The walk passes the style and the current depth down to each
 * nested value; depth matters only for pretty indentation. Integers and doubles take separate
 * branches, so the text keeps them apart. The two float functions come before the walk, while a
 * value is being built, and settle which digits it will print.
 */
#include "persistence/json_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include "discord/model/detail/json_text.hpp"

namespace kestrava::persistence {
namespace {

namespace json = boost::json;
using discord::model::detail::write_json_string;

// Shortest round-trip text of a double, always marked as a fraction ("16.0").
void write_double(double number, std::string& out) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // 32 are enough and to_chars cannot run out of room.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    out += text;
    // 16.0 comes out of to_chars as 16 and gains the suffix, while 0.5 and 1e+30 already read as
    // doubles and stay as they are.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void newline(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void write_value(const json::value& value, std::string& out, WriteStyle style, int depth) {
    switch (value.kind()) {
    case json::kind::null: out += "null"; break;
    case json::kind::bool_: out += value.get_bool() ? "true" : "false"; break;
    case json::kind::int64: out += std::to_string(value.get_int64()); break;
    case json::kind::uint64: out += std::to_string(value.get_uint64()); break;
    case json::kind::double_: write_double(value.get_double(), out); break;
    case json::kind::string: write_json_string(out, value.get_string()); break;
    case json::kind::array: {
        const auto& array = value.get_array();
        out.push_back('[');
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0) out.push_back(',');
            if (style.pretty) newline(out, depth + 1);
            write_value(array[i], out, style, depth + 1);
        }
        // An empty array stays [] in pretty style too; otherwise the closing bracket returns to
        // the indentation of the array's own line.
        if (style.pretty && !array.empty()) newline(out, depth);
        out.push_back(']');
        break;
    }
    case json::kind::object: {
        const auto& object = value.get_object();
        // Sorting pointers leaves the const object untouched and copies no member. string_view
        // compares unsigned bytes, so Z sorts before a.
        std::vector<const json::key_value_pair*> members;
        for (const auto& member : object) members.push_back(&member);
        if (style.sort_keys)
            std::ranges::sort(members, [](auto* a, auto* b) { return std::string_view(a->key()) < std::string_view(b->key()); });
        out.push_back('{');
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0) out.push_back(',');
            if (style.pretty) newline(out, depth + 1);
            write_json_string(out, members[i]->key());
            out += style.pretty ? ": " : ":";
            write_value(members[i]->value(), out, style, depth + 1);
        }
        if (style.pretty && !members.empty()) newline(out, depth);
        out.push_back('}');
        break;
    }
    }
}

}  // namespace

void write_json(const json::value& value, std::string& out, WriteStyle style) { write_value(value, out, style, 0); }

// Goes through decimal text because a cast would bring out the float's binary error: 0.1f becomes
// 0.1 here, not 0.10000000149011612.
json::value f32_value(float number) {
    if (!std::isfinite(number)) return nullptr;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    // The double nearest to the float's shortest text prints as that same text.
    double widened = 0;
    std::from_chars(buffer, end, widened);
    return widened;
}

json::value f32_widened_value(float number) {
    if (!std::isfinite(number)) return nullptr;
    return static_cast<double>(number);
}

}  // namespace kestrava::persistence
