#pragma once
// The local JSON files read with the model's pull reader and field tables.
// A file's record specialises FieldTable (its name and its rows, in
// declaration order) and opts in with reads_by_table; the rules below cover
// the member types only the files have. Writing walks the same rows.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/detail/codecs.hpp"

namespace kestrava::persistence {

namespace detail = discord::model::detail;
using detail::DefaultRule;
using detail::field;
using detail::Kind;

// ------------------------------------------------------------------ rules

// A number within the float range: a value beyond it would be written back as
// null, which a later load would refuse together with every other key.
struct F32 {
    template <class S>
    static bool read(S& s, float& out) {
        double number = 0;
        if (!detail::Codec<double>::read(s, number)) return false;
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
            return s.fail("number out of the float range");
        out = static_cast<float>(number);
        return true;
    }
};

// An array of exactly N elements, each read by `Rule`.
template <class Rule, std::size_t N>
struct FixedArray {
    template <class S, class E>
    static bool read(S& s, std::array<E, N>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::array) return s.fail_invalid_type("an array");
        std::array<E, N> read{};
        std::size_t count = 0;
        const bool ok = s.for_each_element([&](std::size_t index, S& element) {
            count = index + 1;
            if (index >= N) return s.fail_invalid_length(count, "an array of " + std::to_string(N));
            return Rule::read(element, read[index]);
        });
        if (!ok) return false;
        if (count != N) return s.fail_invalid_length(count, "an array of " + std::to_string(N));
        out = read;
        return true;
    }
};

// A list, each element read by `Rule`.
template <class Rule>
struct ListOf {
    template <class S, class E>
    static bool read(S& s, std::vector<E>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::array) return s.fail_invalid_type("a sequence");
        std::vector<E> list;
        if (!s.for_each_element([&](std::size_t, S& element) { return Rule::read(element, list.emplace_back()); }))
            return false;
        out = std::move(list);
        return true;
    }
};

// [first, second], the second read by `SecondRule`.
template <class SecondRule>
struct PairWith {
    template <class S, class First, class Second>
    static bool read(S& s, std::pair<First, Second>& out) {
        constexpr std::string_view word = "a tuple of size 2";
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::array) return s.fail_invalid_type(word);
        std::size_t count = 0;
        const bool ok = s.for_each_element([&](std::size_t index, S& element) {
            count = index + 1;
            if (index == 0) return detail::Codec<First>::read(element, out.first);
            if (index == 1) return SecondRule::read(element, out.second);
            return s.fail_surplus_element();
        });
        if (!ok) return false;
        if (count < 2) return s.fail_invalid_length(count, word);
        return true;
    }
};

// An id key: the whole text is a non-negative integer in JSON form (no sign, no leading zero).
inline std::optional<std::uint64_t> parse_id_key(std::string_view key) {
    if (key.empty() || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (error != std::errc{} || end != key.data() + key.size()) return std::nullopt;
    return id;
}

// An object keyed by ids, each value read by `Rule`; a repeated key keeps the later value.
template <class Rule>
struct IdKeyed {
    template <class S, class V>
    static bool read(S& s, std::unordered_map<std::uint64_t, V>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::object) return s.fail_invalid_type("a map");
        std::unordered_map<std::uint64_t, V> map;
        const bool ok = s.for_each_member([&](std::string_view key, S& value) {
            const auto id = parse_id_key(key);
            if (!id) return value.fail("an id key must be a decimal integer");
            V entry{};
            if (!Rule::read(value, entry)) return false;
            map.insert_or_assign(*id, std::move(entry));
            return true;
        });
        if (!ok) return false;
        out = std::move(map);
        return true;
    }
};

// A list of unsigned integers, held as a set.
struct IdSet {
    template <class S>
    static bool read(S& s, std::unordered_set<std::uint64_t>& out) {
        std::vector<std::uint64_t> ids;
        if (!detail::Codec<std::vector<std::uint64_t>>::read(s, ids)) return false;
        out = std::unordered_set<std::uint64_t>(ids.begin(), ids.end());
        return true;
    }
};

// ------------------------------------------------------------------ reading

// A whole text holding one value of T (a record or any type with a codec);
// a record's missing fields keep their defaults. The error is the reader's text.
template <class T>
std::expected<T, std::string> read_file_value(std::string_view text) {
    auto read = detail::read_text<T>(text);
    if (!read) return std::unexpected(read.error().text());
    return std::move(*read);
}

// A whole text holding one record whose every field is required, in either form.
template <class T>
std::expected<T, std::string> read_complete_record(std::string_view text) {
    detail::TextSource source(text);
    T out{};
    std::uint64_t given = 0;
    if (!detail::read_record_given(source, out, given, detail::FieldTable<T>::record_name) || !source.finish())
        return std::unexpected(source.take_error().text());
    for (std::size_t i = 0; i < detail::field_count<T>; ++i)
        if ((given & (std::uint64_t{1} << i)) == 0) return std::unexpected("missing field " + std::string(detail::field_keys<T>[i]));
    return out;
}

// ------------------------------------------------------------------ writing

// The record as an object, members in declaration order, each value written
// by `Writer::write(member)`.
template <class Writer, class T>
boost::json::object table_to_object(const T& record) {
    boost::json::object object;
    object.reserve(detail::field_count<T>);
    std::apply(
        [&](const auto&... row) {
            (object.emplace(row.key, Writer::write(record.*(detail::FieldTraits<std::remove_cvref_t<decltype(row)>>::member))),
             ...);
        },
        detail::FieldTable<T>::fields);
    return object;
}

// The writers every file shares.
struct BasicWriter {
    static boost::json::value write(bool v) { return v; }
    template <std::integral Int>
    static boost::json::value write(Int v) {
        return v;
    }
    static boost::json::value write(const std::string& v) { return boost::json::value(v); }
    static boost::json::value write(const std::optional<std::string>& v) {
        return v ? boost::json::value(*v) : boost::json::value(nullptr);
    }
};

}  // namespace kestrava::persistence
