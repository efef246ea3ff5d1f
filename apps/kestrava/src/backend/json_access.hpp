#pragma once
// Reading the members the tasks need out of the service's JSON answers:
// none whenever the value is not of the kind asked for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

namespace kestrava::backend {

// The object member `key`; nullptr when `value` is none, not an object or lacks it.
inline const boost::json::value* member(const boost::json::value* value, std::string_view key) {
    const auto* object = value ? value->if_object() : nullptr;
    return object ? object->if_contains(key) : nullptr;
}
inline const boost::json::value* member(const boost::json::value& value, std::string_view key) {
    return member(&value, key);
}

inline std::optional<std::string> text_member(const boost::json::value* value, std::string_view key) {
    const auto* found = member(value, key);
    return found && found->is_string() ? std::optional<std::string>(found->get_string()) : std::nullopt;
}

// A non-negative integer member.
inline std::optional<std::uint64_t> unsigned_member(const boost::json::value* value, std::string_view key) {
    const auto* found = member(value, key);
    if (found && found->is_uint64()) return found->get_uint64();
    if (found && found->is_int64() && found->get_int64() >= 0) return static_cast<std::uint64_t>(found->get_int64());
    return std::nullopt;
}

}  // namespace kestrava::backend
