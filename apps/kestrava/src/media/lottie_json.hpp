#pragma once
// Reading the Lottie JSON tree the tolerant way: a missing key or a value of
// the wrong kind reads as null, and numbers come in three forms.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <boost/json/value.hpp>

namespace kestrava::lottie::detail {

namespace json = boost::json;

inline const json::value& null_value() {
    static const json::value null;
    return null;
}

inline const json::value& at(const json::value& value, std::string_view key) {
    if (const auto* object = value.if_object())
        if (const auto* found = object->if_contains(key)) return *found;
    return null_value();
}

inline bool has_key(const json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    return object && object->contains(key);
}

inline std::optional<double> number(const json::value& value) {
    if (value.is_double()) return value.get_double();
    if (value.is_int64()) return double(value.get_int64());
    if (value.is_uint64()) return double(value.get_uint64());
    return std::nullopt;
}

// Only the integer forms count, within the signed 64-bit range.
inline std::optional<int64_t> integer(const json::value& value) {
    if (value.is_int64()) return value.get_int64();
    if (value.is_uint64() && value.get_uint64() <= uint64_t(std::numeric_limits<int64_t>::max()))
        return int64_t(value.get_uint64());
    return std::nullopt;
}

inline bool is_true(const json::value& value) { return value.is_bool() && value.get_bool(); }

}  // namespace kestrava::lottie::detail
