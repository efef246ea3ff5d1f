#pragma once
// A strict pull reader for the local JSON files. The whole text is validated
// first (UTF-8, no byte-order mark, nothing after the value); reading then
// walks the values in order, so each record decides how to treat unknown and
// repeated keys.

#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::persistence {

using ReadResult = std::expected<void, std::string>;

class JsonReader {
public:
    static std::expected<JsonReader, std::string> parse(std::string_view text);

    bool at_object() const;
    bool at_array() const;
    bool at_null() const;

    ReadResult begin_object();
    // The next key of the current object, or none after consuming its end.
    std::expected<std::optional<std::string>, std::string> next_key();
    ReadResult begin_array();
    // True when another element of the current array follows; false after consuming its end.
    bool next_element();
    ReadResult skip_value();

    std::expected<bool, std::string> read_bool();
    std::expected<std::string, std::string> read_string();
    // Any JSON number as a double.
    std::expected<double, std::string> read_number();
    // A JSON integer (no fraction or exponent) within [min, max].
    std::expected<int64_t, std::string> read_signed(int64_t min, int64_t max);
    std::expected<uint64_t, std::string> read_unsigned(uint64_t max = std::numeric_limits<uint64_t>::max());
    // A string, number, boolean or null as a JSON value (for readers that take values).
    std::expected<boost::json::value, std::string> read_scalar();
    // Consumes a null and returns true; false (nothing consumed) for anything else.
    bool take_null();

    bool finished() const { return next_ == tokens_.size(); }

    enum class Kind : uint8_t { object_begin, object_end, array_begin, array_end, key, string, int64, uint64, number, boolean, null };
    struct Token {
        Kind kind;
        std::string text;  // keys and strings
        union {
            int64_t i;
            uint64_t u;
            double d;
            bool b;
        };
    };

private:
    const Token* peek() const { return next_ < tokens_.size() ? &tokens_[next_] : nullptr; }
    std::expected<const Token*, std::string> take(Kind kind, std::string_view what);

    std::vector<Token> tokens_;
    size_t next_ = 0;
};

// Reads a record given as an object (fields matched by exact key, other keys
// skipped, a repeated field an error) or as an array of its field values in
// declaration order (at most keys.size() of them). `read_field` reads the
// value of field i. Returns which fields were given.
std::expected<std::vector<bool>, std::string> read_record(
    JsonReader& reader, std::span<const std::string_view> keys, const std::function<ReadResult(size_t field)>& read_field);

// A whole text holding exactly one record.
std::expected<std::vector<bool>, std::string> read_record_text(
    std::string_view text, std::span<const std::string_view> keys,
    const std::function<ReadResult(JsonReader&, size_t field)>& read_field);

// Narrowing helpers for the value readers.
std::expected<float, std::string> read_f32(JsonReader& reader);
std::expected<std::optional<std::string>, std::string> read_optional_string(JsonReader& reader);
std::expected<std::vector<std::string>, std::string> read_string_list(JsonReader& reader);

}  // namespace kestrava::persistence
