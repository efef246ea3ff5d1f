#pragma once
// Table-driven reading and writing of the records kept in the local JSON
// files: each record lists its fields once (key and member) and a codec
// gives the JSON form of each member type.

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "persistence/json_reader.hpp"

namespace kestrava::persistence {

// Stores a successful read in `target`.
template <class T>
ReadResult assign(std::expected<T, std::string> read, T& target) {
    if (!read) return std::unexpected(read.error());
    target = std::move(*read);
    return {};
}

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

// A JSON integer within the range of `Int`.
template <Integer Int>
std::expected<Int, std::string> read_integer(JsonReader& r) {
    if constexpr (std::is_signed_v<Int>) {
        auto n = r.read_signed(std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
        if (!n) return std::unexpected(n.error());
        return static_cast<Int>(*n);
    } else {
        auto n = r.read_unsigned(std::numeric_limits<Int>::max());
        if (!n) return std::unexpected(n.error());
        return static_cast<Int>(*n);
    }
}

// The member types every record file shares.
struct BasicCodec {
    static ReadResult read(JsonReader& r, bool& v) { return assign(r.read_bool(), v); }
    static boost::json::value write(bool v) { return v; }
    template <Integer Int>
    static ReadResult read(JsonReader& r, Int& v) { return assign(read_integer<Int>(r), v); }
    template <Integer Int>
    static boost::json::value write(Int v) { return v; }
    static ReadResult read(JsonReader& r, std::optional<std::string>& v) { return assign(read_optional_string(r), v); }
    static boost::json::value write(const std::optional<std::string>& v) {
        return v ? boost::json::value(*v) : boost::json::value(nullptr);
    }
};

template <class Record>
struct FieldSpec {
    std::string_view key;
    ReadResult (*read)(JsonReader&, Record&);
    boost::json::value (*write)(const Record&);
};

template <auto Member>
struct MemberOf;
template <class R, class T, T R::*Member>
struct MemberOf<Member> {
    using Record = R;
};

// One field of a record: `Codec::read(reader, T&)` and `Codec::write(const T&)` give its JSON form.
template <class Codec, auto Member>
constexpr FieldSpec<typename MemberOf<Member>::Record> field(std::string_view key) {
    using Record = typename MemberOf<Member>::Record;
    return {key, [](JsonReader& reader, Record& record) { return Codec::read(reader, record.*Member); },
            [](const Record& record) { return Codec::write(record.*Member); }};
}

// Reads the fields of a record (object or array form) into `record`; returns which were given.
template <class Record, size_t N>
std::expected<std::vector<bool>, std::string> read_fields(JsonReader& reader, const std::array<FieldSpec<Record>, N>& fields,
                                                          Record& record) {
    std::array<std::string_view, N> keys;
    for (size_t i = 0; i < N; ++i) keys[i] = fields[i].key;
    return read_record(reader, keys, [&](size_t i) { return fields[i].read(reader, record); });
}

// A whole text holding one record, every missing field keeping its value in `start`.
template <class Record, size_t N>
std::expected<Record, std::string> read_fields_text(std::string_view text, const std::array<FieldSpec<Record>, N>& fields,
                                                    Record start) {
    auto reader = JsonReader::parse(text);
    if (!reader) return std::unexpected(reader.error());
    if (auto read = read_fields(*reader, fields, start); !read) return std::unexpected(read.error());
    return start;
}

// The record as an object with its members in declaration order.
template <class Record, size_t N>
boost::json::object fields_to_object(const std::array<FieldSpec<Record>, N>& fields, const Record& record) {
    boost::json::object object;
    object.reserve(N);
    for (const auto& field : fields) object.emplace(field.key, field.write(record));
    return object;
}

}  // namespace kestrava::persistence
