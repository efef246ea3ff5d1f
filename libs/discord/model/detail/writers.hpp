/*
 * Turns records into output by walking their field tables at compile time, in two parallel
 * families: TextWriter appends to a string the caller passes in, and ValueWriter returns a
 * Boost.JSON value. The member's C++ type picks the specialisation, and optionals, lists and boxes
 * recurse into the one for their content. Records go through write_record or build_record, which
 * the macros at the end define for one record type at a time. Those lead back to the member
 * writers here, so a nested record takes the same path as an outer one.
 */
#pragma once
// The writers, driven by the same field tables as the readers: compact JSON
// text with every key in declaration order (the message cache's form), and
// JSON objects with every key in ascending byte order. Both write an absent
// value as null and an empty list as [].

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/box.hpp"
#include "discord/model/detail/codecs.hpp"
#include "discord/model/id.hpp"
#include "util/json_text.hpp"

namespace discord::model::detail {

// ------------------------------------------------------------------ JSON text

template <class T>
struct TextWriter;

// The primary template is only declared, so a field whose type has no specialisation fails to
// compile instead of being written in some default form.
template <>
struct TextWriter<std::string> {
    static void write(std::string& out, const std::string& value) { util::json::write_string(out, value); }
};

// bool also satisfies std::integral, but a full specialisation wins over the constrained one
// below. Without it, a bool would go to the integer writer.
template <>
struct TextWriter<bool> {
    static void write(std::string& out, bool value) { out += value ? "true" : "false"; }
};

template <std::integral Int>
struct TextWriter<Int> {
    static void write(std::string& out, Int value) { util::json::write_integer(out, value); }
};

template <>
struct TextWriter<Id> {
    // An id of 42 becomes "42" with its quotes, the form that TextSource::take_digit_string reads
    // back as a number.
    static void write(std::string& out, Id id) {
        out += '"';
        util::json::write_integer(out, id.value);
        out += '"';
    }
};

template <>
struct TextWriter<boost::json::value> {
    static void write(std::string& out, const boost::json::value& value) {
        // Infinities read back as themselves from the cache.
        util::json::write_value(out, value, {.infinity = util::json::Infinity::huge_exponent});
    }
};

template <class X>
struct TextWriter<std::optional<X>> {
    static void write(std::string& out, const std::optional<X>& value) {
        if (value) TextWriter<X>::write(out, *value);
        else out += "null";
    }
};

template <class E>
struct TextWriter<std::vector<E>> {
    static void write(std::string& out, const std::vector<E>& list) {
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The comma goes before each element but the first, so 1 and 2 give [1,2] and an empty
            // list leaves just the brackets.
            if (i > 0) out += ',';
            TextWriter<E>::write(out, list[i]);
        }
        out += ']';
    }
};

// Only the call is made here; the record type needs its own write_record definition, which
// DISCORD_MODEL_DEFINE_JSON_WRITER supplies.
template <Record T>
struct TextWriter<T> {
    static void write(std::string& out, const T& record) { write_record(out, record); }
};

template <class T>
struct TextWriter<Box<T>> {
    static void write(std::string& out, const Box<T>& box) {
        if (box) write_record(out, *box);
        else out += "null";
    }
};

// Unlike Box, this has no null form: the record is dereferenced without a test.
template <class T>
struct TextWriter<Indirect<T>> {
    static void write(std::string& out, const Indirect<T>& record) { write_record(out, *record); }
};

// Each member's text before its value: `"key":`, after a comma from the
// second on. The keys are plain ASCII and need no escapes.
template <class T>
const std::array<std::string, field_count<T>>& member_prefixes() {
    // Built on the first call for each T and shared by later ones; initialisation of a local
    // static is thread-safe.
    static const auto prefixes = [] {
        std::array<std::string, field_count<T>> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Fields "id" and "name" give `"id":` and `,"name":`. The comma can be fixed by
            // position because no field is ever left out: an absent one is still written, as null.
            out[i] = i > 0 ? ",\"" : "\"";
            out[i].append(field_keys<T>[i]).append("\":");
        }
        return out;
    }();
    return prefixes;
}

template <class T, std::size_t I>
void write_member(std::string& out, const T& record, const std::string& prefix) {
    constexpr auto member = FieldTraits<std::tuple_element_t<I, FieldTuple<T>>>::member;
    out += prefix;
    using Member = std::remove_cvref_t<decltype(record.*member)>;
    // The record is const, so the raw type of the expression is a const reference. Stripping that
    // gives the plain type the specialisations are declared for.
    TextWriter<Member>::write(out, record.*member);
}

template <class T, std::size_t... I>
void write_members(std::string& out, const T& record, std::index_sequence<I...>) {
    const auto& prefixes = member_prefixes<T>();
    (write_member<T, I>(out, record, prefixes[I]), ...);
}

template <class T>
void write_object_form(std::string& out, const T& record) {
    // Appends after whatever `out` already holds, which is what lets a nested record land in the
    // middle of its parent's text.
    out += '{';
    write_members(out, record, std::make_index_sequence<field_count<T>>{});
    out += '}';
}

// --------------------------------------------------------------- JSON values

template <class T>
struct ValueWriter;

template <>
struct ValueWriter<std::string> {
    static boost::json::value build(const std::string& value) { return boost::json::string(value); }
};

template <>
struct ValueWriter<bool> {
    static boost::json::value build(bool value) { return value; }
};

// Boost.JSON stores signed types as int64 and unsigned ones as uint64. ValueSource reports a
// non-negative number as uinteger from either storage.
template <std::integral Int>
struct ValueWriter<Int> {
    static boost::json::value build(Int value) { return value; }
};

// The id becomes a JSON string, matching the quoted form of the text writer.
template <>
struct ValueWriter<Id> {
    static boost::json::value build(Id id) { return boost::json::string(id.to_string()); }
};

template <class X>
struct ValueWriter<std::optional<X>> {
    static boost::json::value build(const std::optional<X>& value) {
        return value ? ValueWriter<X>::build(*value) : boost::json::value(nullptr);
    }
};

template <class X>
struct ValueWriter<Box<X>> {
    static boost::json::value build(const Box<X>& box) {
        return box ? ValueWriter<X>::build(*box) : boost::json::value(nullptr);
    }
};

template <class E>
struct ValueWriter<std::vector<E>> {
    static boost::json::value build(const std::vector<E>& list) {
        boost::json::array array;
        // The final size is known, so the array allocates once instead of growing as elements
        // arrive.
        array.reserve(list.size());
        for (const auto& element : list) array.push_back(ValueWriter<E>::build(element));
        return array;
    }
};

// The object that build_record returns converts to a value here, so it can sit inside a parent's
// object or array.
template <Record T>
struct ValueWriter<T> {
    static boost::json::value build(const T& record) { return build_record(record); }
};

// The field positions of T in ascending byte order of their keys.
template <class T>
constexpr auto sorted_fields = [] {
    std::array<std::size_t, field_count<T>> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions, not keys, and does so at compile time: for fields declared as "name", "id"
    // the identity order {0, 1} becomes {1, 0}.
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) { return field_keys<T>[a] < field_keys<T>[b]; });
    return order;
}();

// Has the same signature for every field of T whatever the member's type, so that pointers to the
// instances fit in one table.
template <class T, std::size_t I>
boost::json::value build_member(const T& record) {
    constexpr auto member = FieldTraits<std::tuple_element_t<I, FieldTuple<T>>>::member;
    using Member = std::remove_cvref_t<decltype(record.*member)>;
    return ValueWriter<Member>::build(record.*member);
}

template <class T, std::size_t... I>
boost::json::object build_object_form(const T& record, std::index_sequence<I...>) {
    // The loop below has its index only as a run-time value, which cannot serve as a template
    // argument. This table, in declaration order, maps such an index to the build_member instance
    // for that field.
    constexpr std::array<boost::json::value (*)(const T&), sizeof...(I)> builders{&build_member<T, I>...};
    boost::json::object object;
    object.reserve(sizeof...(I));
    // A Boost.JSON object keeps insertion order, so inserting by sorted position is what puts the
    // keys in byte order. With the order {1, 0}, field 1 is built and inserted before field 0.
    for (std::size_t index : sorted_fields<T>) object.emplace(field_keys<T>[index], builders[index](record));
    return object;
}

// Supplies the index sequence, so callers such as the macro below pass only the record.
template <class T>
boost::json::object build_object_form(const T& record) {
    return build_object_form(record, std::make_index_sequence<field_count<T>>{});
}

}  // namespace discord::model::detail

// Defines `T::serialize_json` and the text writer nested records call, for
// the record `ns::T` whose FieldTable is in scope.
#define DISCORD_MODEL_DEFINE_JSON_WRITER(ns, T)                                                                  \
    void discord::model::detail::write_record(std::string& out, const ::discord::ns::T& record) {               \
        write_object_form(out, record);                                                                          \
    }                                                                                                            \
    void discord::ns::T::serialize_json(std::string& out) const { ::discord::model::detail::write_record(out, *this); }

// Defines `T::serialize_value` and the value builder nested records call.
#define DISCORD_MODEL_DEFINE_VALUE_WRITER(ns, T)                                                                 \
    ::boost::json::object discord::model::detail::build_record(const ::discord::ns::T& record) {                \
        return build_object_form(record);                                                                        \
    }                                                                                                            \
    ::boost::json::object discord::ns::T::serialize_value() const { return ::discord::model::detail::build_record(*this); }
