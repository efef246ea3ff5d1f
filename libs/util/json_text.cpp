#include "util/json_text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <boost/json/value.hpp>

namespace util::json {
namespace {

constexpr std::array<bool, 256> kNeedsEscape = [] {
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

void newline(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void write_array(std::string& out, const boost::json::array& array, WriteStyle style, int depth);
void write_object(std::string& out, const boost::json::object& object, WriteStyle style, int depth);

void write_nested(std::string& out, const boost::json::value& value, WriteStyle style, int depth) {
    switch (value.kind()) {
    case boost::json::kind::null: out += "null"; return;
    case boost::json::kind::bool_: out += value.get_bool() ? "true" : "false"; return;
    case boost::json::kind::int64: write_integer(out, value.get_int64()); return;
    case boost::json::kind::uint64: write_integer(out, value.get_uint64()); return;
    case boost::json::kind::double_: write_double(out, value.get_double(), style.infinity); return;
    case boost::json::kind::string: write_string(out, value.get_string()); return;
    case boost::json::kind::array: write_array(out, value.get_array(), style, depth); return;
    case boost::json::kind::object: write_object(out, value.get_object(), style, depth); return;
    }
}

void write_array(std::string& out, const boost::json::array& array, WriteStyle style, int depth) {
    out += '[';
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ',';
        if (style.pretty) newline(out, depth + 1);
        write_nested(out, array[i], style, depth + 1);
    }
    if (style.pretty && !array.empty()) newline(out, depth);
    out += ']';
}

void write_member(std::string& out, const boost::json::key_value_pair& member, WriteStyle style, int depth) {
    if (style.pretty) newline(out, depth + 1);
    write_string(out, member.key());
    out += style.pretty ? ": " : ":";
    write_nested(out, member.value(), style, depth + 1);
}

void write_object(std::string& out, const boost::json::object& object, WriteStyle style, int depth) {
    out += '{';
    if (style.sort_keys) {
        std::vector<const boost::json::key_value_pair*> members;
        members.reserve(object.size());
        for (const auto& member : object) members.push_back(&member);
        std::ranges::sort(members, [](auto* a, auto* b) { return std::string_view(a->key()) < std::string_view(b->key()); });
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0) out += ',';
            write_member(out, *members[i], style, depth);
        }
    } else {
        bool first = true;
        for (const auto& member : object) {
            if (!first) out += ',';
            first = false;
            write_member(out, member, style, depth);
        }
    }
    if (style.pretty && !object.empty()) newline(out, depth);
    out += '}';
}

}  // namespace

void write_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!kNeedsEscape[c]) continue;
        out.append(text.data() + run, i - run);
        write_escape(out, c);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void write_double(std::string& out, double value, Infinity infinity) {
    if (std::isnan(value) || (std::isinf(value) && infinity == Infinity::null)) {
        out += "null";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "1e999" : "-1e999";
        return;
    }
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void write_value(std::string& out, const boost::json::value& value, WriteStyle style) {
    write_nested(out, value, style, 0);
}

std::string to_text(const boost::json::value& value, WriteStyle style) {
    std::string out;
    write_value(out, value, style);
    return out;
}

}  // namespace util::json
