#pragma once
// The result type of every reader, and the entry points each record declares.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boost::json {
class value;
class array;
}  // namespace boost::json

namespace discord::model {

// Where in JSON text a read failed: line from 1; column counts the bytes of
// that line read so far (so it is the 1-based column of the last byte read).
struct TextPosition {
    std::uint32_t line = 1;
    std::uint32_t column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// A failed read: one English message, and the position when read from text.
struct ReadError {
    std::string message;
    std::optional<TextPosition> position;

    // The message, followed by " at line L column C" for text reads.
    std::string text() const;
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

template <class T>
using ReadResult = std::expected<T, ReadError>;

using ByteView = std::span<const std::uint8_t>;

}  // namespace discord::model

// Declares the readers of record T inside its struct:
//   deserialize_value       a JSON value the reader may consume
//   deserialize_value_ref   a JSON value the reader only looks at
//   deserialize_json_str / deserialize_json_slice   JSON text, read in one pass
//   vec_from_*              a JSON array of records, in the same three forms
//   field_index             a key's position in declaration order (N for others)
// Each takes the array form or the object form and nothing else.
#define DISCORD_MODEL_READERS(T)                                                                          \
    static constexpr std::string_view record_name = #T;                                                  \
    static ::discord::model::ReadResult<T> deserialize_value(::boost::json::value&& value);              \
    static ::discord::model::ReadResult<T> deserialize_value_ref(const ::boost::json::value& value);     \
    static ::discord::model::ReadResult<T> deserialize_json_str(std::string_view text);                  \
    static ::discord::model::ReadResult<T> deserialize_json_slice(::discord::model::ByteView bytes);     \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_value_seq(::boost::json::array&& array); \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_value_seq_ref(                          \
        const ::boost::json::array& array);                                                              \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_json_str(std::string_view text);        \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_json_slice(::discord::model::ByteView bytes); \
    static std::size_t field_index(std::string_view key)
