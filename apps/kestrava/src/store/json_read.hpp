#pragma once
// The store's rules for taking values out of gateway payloads. A missing key
// and a key of the wrong kind look the same to every caller: absent.

#include <boost/core/demangle.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"

namespace kestrava::store {

using discord::model::Id;
namespace json = boost::json;

// The member `key` of `value` when `value` is an object holding it.
inline const json::value* member(const json::value* value, std::string_view key) {
    if (value == nullptr) return nullptr;
    const auto* object = value->if_object();
    return object ? object->if_contains(key) : nullptr;
}
inline const json::value* member(const json::value& value, std::string_view key) { return member(&value, key); }

// Path of keys: member(member(value, a), b) …
inline const json::value* member(const json::value& value, std::string_view a, std::string_view b) {
    return member(member(&value, a), b);
}

inline const json::array* as_array(const json::value* value) { return value ? value->if_array() : nullptr; }
inline const json::object* as_object(const json::value* value) { return value ? value->if_object() : nullptr; }

inline std::optional<std::string_view> as_text(const json::value* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return std::string_view(value->get_string());
}

// The JSON boolean true; every other value is not.
inline bool is_true(const json::value* value) { return value && value->is_bool() && value->get_bool(); }
inline bool is_false(const json::value* value) { return value && value->is_bool() && !value->get_bool(); }

// A non-negative JSON integer; strings, fractions and negatives are not.
inline std::optional<std::uint64_t> as_count(const json::value* value) {
    if (value == nullptr) return std::nullopt;
    if (const auto* u = value->if_uint64()) return *u;
    if (const auto* i = value->if_int64(); i && *i >= 0) return static_cast<std::uint64_t>(*i);
    return std::nullopt;
}

// A decimal text: one optional leading "+", then ASCII digits only, at most
// 2^64 - 1 (the model's rule).
inline std::optional<Id> id_from_text(std::string_view text) {
    const auto parsed = discord::model::parse_decimal_u64(text);
    if (parsed.status != discord::model::DecimalParse::ok) return std::nullopt;
    return Id(parsed.value);
}

// A decimal string (one leading "+") or a non-negative JSON integer.
inline std::optional<Id> read_id(const json::value* value) {
    if (value == nullptr) return std::nullopt;
    if (const auto* text = value->if_string()) return id_from_text(*text);
    return Id::from_value(*value);
}

// The elements of an array that read as ids, in order; not an array: empty.
std::vector<Id> read_id_list(const json::value* value);

// Logs at warn that a record of `type` was skipped, naming the dispatch being
// applied on this thread (see DispatchScope) and the reader's error.
void warn_unreadable_record(std::string_view type, std::string_view error);

// While alive, records that fail to read on this thread are logged under `name`.
class DispatchScope {
public:
    explicit DispatchScope(std::string_view name);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    std::string_view previous_;
};

// A model record from its object or array form. Absent or null is none; any
// other value, or one the reader rejects, is none and logged: a record is
// never dropped in silence.
template <class T>
std::optional<T> read_record(const json::value* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    auto read = value->is_object() || value->is_array()
                    ? T::deserialize_value_ref(*value)
                    : std::unexpected(discord::model::ReadError{"not an object or a list", std::nullopt});
    if (read) return std::move(*read);
    warn_unreadable_record(boost::core::demangle(typeid(T).name()), read.error().text());
    return std::nullopt;
}

}  // namespace kestrava::store
