#include "persistence/json_reader.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/basic_parser_impl.hpp>

namespace kestrava::persistence {
namespace {

using Kind = JsonReader::Kind;
using Token = JsonReader::Token;
using boost::json::error_code;
using boost::json::string_view;

// Records the parser's events as tokens; strings and keys may arrive in parts.
struct TokenHandler {
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    std::vector<Token> tokens;
    std::string partial;

    void push(Kind kind) { tokens.push_back(Token{kind, {}, {}}); }
    void push_text(Kind kind, string_view last) {
        partial.append(last.data(), last.size());
        tokens.push_back(Token{kind, std::move(partial), {}});
        partial.clear();
    }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return push(Kind::object_begin), true; }
    bool on_object_end(std::size_t, error_code&) { return push(Kind::object_end), true; }
    bool on_array_begin(error_code&) { return push(Kind::array_begin), true; }
    bool on_array_end(std::size_t, error_code&) { return push(Kind::array_end), true; }
    bool on_key_part(string_view s, std::size_t, error_code&) { return partial.append(s.data(), s.size()), true; }
    bool on_key(string_view s, std::size_t, error_code&) { return push_text(Kind::key, s), true; }
    bool on_string_part(string_view s, std::size_t, error_code&) { return partial.append(s.data(), s.size()), true; }
    bool on_string(string_view s, std::size_t, error_code&) { return push_text(Kind::string, s), true; }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(int64_t i, string_view, error_code&) {
        push(Kind::int64);
        tokens.back().i = i;
        return true;
    }
    bool on_uint64(uint64_t u, string_view, error_code&) {
        push(Kind::uint64);
        tokens.back().u = u;
        return true;
    }
    bool on_double(double d, string_view, error_code&) {
        push(Kind::number);
        tokens.back().d = d;
        return true;
    }
    bool on_bool(bool b, error_code&) {
        push(Kind::boolean);
        tokens.back().b = b;
        return true;
    }
    bool on_null(error_code&) { return push(Kind::null), true; }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

std::unexpected<std::string> error(std::string_view text) { return std::unexpected(std::string(text)); }

}  // namespace

std::expected<JsonReader, std::string> JsonReader::parse(std::string_view text) {
    boost::json::basic_parser<TokenHandler> parser{boost::json::parse_options{}};
    error_code ec;
    const auto used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec) return error(ec.message());
    if (used != text.size()) return error("trailing characters");
    JsonReader reader;
    reader.tokens_ = std::move(parser.handler().tokens);
    return reader;
}

bool JsonReader::at_object() const { return peek() && peek()->kind == Kind::object_begin; }
bool JsonReader::at_array() const { return peek() && peek()->kind == Kind::array_begin; }
bool JsonReader::at_null() const { return peek() && peek()->kind == Kind::null; }

std::expected<const Token*, std::string> JsonReader::take(Kind kind, std::string_view what) {
    const auto* token = peek();
    if (!token || token->kind != kind) return std::unexpected("expected " + std::string(what));
    ++next_;
    return token;
}

ReadResult JsonReader::begin_object() {
    if (auto taken = take(Kind::object_begin, "an object"); !taken) return std::unexpected(taken.error());
    return {};
}

std::expected<std::optional<std::string>, std::string> JsonReader::next_key() {
    const auto* token = peek();
    if (token && token->kind == Kind::object_end) {
        ++next_;
        return std::nullopt;
    }
    auto key = take(Kind::key, "a key");
    if (!key) return std::unexpected(key.error());
    return (*key)->text;
}

ReadResult JsonReader::begin_array() {
    if (auto taken = take(Kind::array_begin, "an array"); !taken) return std::unexpected(taken.error());
    return {};
}

bool JsonReader::next_element() {
    const auto* token = peek();
    if (!token) return false;
    if (token->kind == Kind::array_end) {
        ++next_;
        return false;
    }
    return true;
}

ReadResult JsonReader::skip_value() {
    size_t depth = 0;
    do {
        const auto* token = peek();
        if (!token) return error("unexpected end");
        const bool closes = token->kind == Kind::object_end || token->kind == Kind::array_end;
        if (closes && depth == 0) return error("expected a value");
        ++next_;
        if (token->kind == Kind::object_begin || token->kind == Kind::array_begin) ++depth;
        else if (closes) --depth;
    } while (depth > 0);
    return {};
}

std::expected<bool, std::string> JsonReader::read_bool() {
    auto token = take(Kind::boolean, "true or false");
    if (!token) return std::unexpected(token.error());
    return (*token)->b;
}

std::expected<std::string, std::string> JsonReader::read_string() {
    auto token = take(Kind::string, "a string");
    if (!token) return std::unexpected(token.error());
    return (*token)->text;
}

std::expected<double, std::string> JsonReader::read_number() {
    const auto* token = peek();
    if (!token) return error("expected a number");
    ++next_;
    switch (token->kind) {
    case Kind::int64: return static_cast<double>(token->i);
    case Kind::uint64: return static_cast<double>(token->u);
    case Kind::number: return token->d;
    default: --next_; return error("expected a number");
    }
}

std::expected<int64_t, std::string> JsonReader::read_signed(int64_t min, int64_t max) {
    const auto* token = peek();
    const bool in_range = token && ((token->kind == Kind::int64 && token->i >= min && token->i <= max) ||
                                    (token->kind == Kind::uint64 && max >= 0 && token->u <= static_cast<uint64_t>(max)));
    if (!in_range) return error("expected an integer in range");
    ++next_;
    return token->kind == Kind::int64 ? token->i : static_cast<int64_t>(token->u);
}

std::expected<uint64_t, std::string> JsonReader::read_unsigned(uint64_t max) {
    const auto* token = peek();
    const bool in_range = token && ((token->kind == Kind::int64 && token->i >= 0 && static_cast<uint64_t>(token->i) <= max) ||
                                    (token->kind == Kind::uint64 && token->u <= max));
    if (!in_range) return error("expected an unsigned integer in range");
    ++next_;
    return token->kind == Kind::int64 ? static_cast<uint64_t>(token->i) : token->u;
}

std::expected<boost::json::value, std::string> JsonReader::read_scalar() {
    const auto* token = peek();
    if (!token) return error("expected a value");
    switch (token->kind) {
    case Kind::string: ++next_; return boost::json::value(token->text);
    case Kind::int64: ++next_; return boost::json::value(token->i);
    case Kind::uint64: ++next_; return boost::json::value(token->u);
    case Kind::number: ++next_; return boost::json::value(token->d);
    case Kind::boolean: ++next_; return boost::json::value(token->b);
    case Kind::null: ++next_; return boost::json::value(nullptr);
    default: return error("expected a string, number, boolean or null");
    }
}

bool JsonReader::take_null() {
    if (!at_null()) return false;
    ++next_;
    return true;
}

std::expected<std::vector<bool>, std::string> read_record(JsonReader& reader, std::span<const std::string_view> keys,
                                                          const std::function<ReadResult(size_t field)>& read_field) {
    std::vector<bool> seen(keys.size(), false);
    if (reader.at_array()) {
        (void)reader.begin_array();
        for (size_t field = 0; reader.next_element(); ++field) {
            if (field >= keys.size()) return error("too many elements");
            if (auto read = read_field(field); !read) return std::unexpected(read.error());
            seen[field] = true;
        }
        return seen;
    }
    if (auto begun = reader.begin_object(); !begun) return std::unexpected("expected an object or an array");
    for (;;) {
        auto key = reader.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) return seen;
        const auto known = std::find(keys.begin(), keys.end(), **key);
        if (known == keys.end()) {
            if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(skipped.error());
            continue;
        }
        const auto field = static_cast<size_t>(known - keys.begin());
        if (seen[field]) return std::unexpected("duplicate field " + **key);
        if (auto read = read_field(field); !read) return std::unexpected(read.error());
        seen[field] = true;
    }
}

std::expected<std::vector<bool>, std::string> read_record_text(
    std::string_view text, std::span<const std::string_view> keys,
    const std::function<ReadResult(JsonReader&, size_t field)>& read_field) {
    auto reader = JsonReader::parse(text);
    if (!reader) return std::unexpected(reader.error());
    return read_record(*reader, keys, [&](size_t field) { return read_field(*reader, field); });
}

std::expected<float, std::string> read_f32(JsonReader& reader) {
    auto number = reader.read_number();
    if (!number) return std::unexpected(number.error());
    // Guarded: a value beyond the float range would be written back as null,
    // which a later load would refuse together with every other key.
    if (!std::isfinite(*number) || std::fabs(*number) > std::numeric_limits<float>::max())
        return error("number out of the float range");
    return static_cast<float>(*number);
}

std::expected<std::optional<std::string>, std::string> read_optional_string(JsonReader& reader) {
    if (reader.take_null()) return std::nullopt;
    auto text = reader.read_string();
    if (!text) return std::unexpected(text.error());
    return std::move(*text);
}

std::expected<std::vector<std::string>, std::string> read_string_list(JsonReader& reader) {
    if (auto begun = reader.begin_array(); !begun) return std::unexpected(begun.error());
    std::vector<std::string> list;
    while (reader.next_element()) {
        auto text = reader.read_string();
        if (!text) return std::unexpected(text.error());
        list.push_back(std::move(*text));
    }
    return list;
}

}  // namespace kestrava::persistence
