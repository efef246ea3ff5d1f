#pragma once
// The result type of every reader, and the entry points each record declares.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boost::json {
class value;
class array;
class object;
}  // namespace boost::json

namespace discord::model {

template <class T>
class Box;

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
//   visit_value_array(_ref) / visit_value_object(_ref)   one shape, already known
//   *_opt                   the same, with null giving none
//   vec_from_* / vec_visit_value_array(_ref)   a JSON array of records
//   vec_deserialize_value(_ref)   a list field: an array, else "a sequence"
//   field_index             a key's position in declaration order (N for others)
// Each entry point takes the array form or the object form and nothing else.
#define DISCORD_MODEL_READERS(T)                                                                          \
    static constexpr std::string_view record_name = #T;                                                  \
    static ::discord::model::ReadResult<T> deserialize_value(::boost::json::value&& value);              \
    static ::discord::model::ReadResult<T> deserialize_value_ref(const ::boost::json::value& value);     \
    static ::discord::model::ReadResult<T> deserialize_json_str(std::string_view text);                  \
    static ::discord::model::ReadResult<T> deserialize_json_slice(::discord::model::ByteView bytes);     \
    static ::discord::model::ReadResult<T> visit_value_array(::boost::json::array&& array);              \
    static ::discord::model::ReadResult<T> visit_value_array_ref(const ::boost::json::array& array);     \
    static ::discord::model::ReadResult<T> visit_value_object(::boost::json::object&& object);           \
    static ::discord::model::ReadResult<T> visit_value_object_ref(const ::boost::json::object& object);  \
    static ::discord::model::ReadResult<std::optional<T>> deserialize_value_opt(::boost::json::value&& value); \
    static ::discord::model::ReadResult<std::optional<T>> deserialize_value_ref_opt(                     \
        const ::boost::json::value& value);                                                              \
    static ::discord::model::ReadResult<std::optional<T>> deserialize_json_str_opt(std::string_view text); \
    static ::discord::model::ReadResult<std::optional<T>> deserialize_json_slice_opt(                    \
        ::discord::model::ByteView bytes);                                                               \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_value_seq(::boost::json::array&& array); \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_value_seq_ref(                          \
        const ::boost::json::array& array);                                                              \
    static ::discord::model::ReadResult<std::vector<T>> vec_visit_value_array(::boost::json::array&& array); \
    static ::discord::model::ReadResult<std::vector<T>> vec_visit_value_array_ref(                       \
        const ::boost::json::array& array);                                                              \
    static ::discord::model::ReadResult<std::vector<T>> vec_deserialize_value(::boost::json::value&& value); \
    static ::discord::model::ReadResult<std::vector<T>> vec_deserialize_value_ref(                       \
        const ::boost::json::value& value);                                                              \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_json_str(std::string_view text);        \
    static ::discord::model::ReadResult<std::vector<T>> vec_from_json_slice(::discord::model::ByteView bytes); \
    static std::size_t field_index(std::string_view key)

// Records held in an allocation of their own (a message's reply and thread, a
// component's accessory): the record, or none for null, boxed.
#define DISCORD_MODEL_BOXED_READERS(T)                                                                          \
    static ::discord::model::ReadResult<::discord::model::Box<T>> boxed_deserialize_value(                     \
        ::boost::json::value&& value);                                                                         \
    static ::discord::model::ReadResult<::discord::model::Box<T>> boxed_deserialize_value_opt(                 \
        ::boost::json::value&& value)

// Maps from a text key to the record (quest tasks and progress, shop prices):
// an object's members, each read as the record; any other value fails with "a map".
#define DISCORD_MODEL_MAP_READERS(T)                                                                      \
    static ::discord::model::ReadResult<std::unordered_map<std::string, T>> map_visit_value_object(       \
        ::boost::json::object&& object);                                                                  \
    static ::discord::model::ReadResult<std::unordered_map<std::string, T>> map_deserialize_value(        \
        ::boost::json::value&& value)

// Writes the record as one compact JSON object, every key in declaration
// order, absent values as null (the message cache's form).
#define DISCORD_MODEL_JSON_WRITER(T) void serialize_json(std::string& out) const

// Builds the record as a JSON object, every key present, absent values as null.
#define DISCORD_MODEL_VALUE_WRITER(T) ::boost::json::object serialize_value() const
