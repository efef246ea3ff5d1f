#pragma once
// Lenient field getters for keyed-request results read every frame.

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrava::ui::json {

// A non-negative integer field: a JSON integer, or a string of decimal digits
// with an optional leading "+", that fits in 64 bits; none otherwise.
std::optional<std::uint64_t> get_u64(const boost::json::value& value, std::string_view key);
// The same rule for the value itself.
std::optional<std::uint64_t> u64_of(const boost::json::value& value);
std::uint64_t get_u64_or_zero(const boost::json::value& value, std::string_view key);
// Removes every element whose "id" reads (as above) as `id`; the rest keep their order.
void remove_by_id(boost::json::array& list, std::uint64_t id);
// The field's text when it is a JSON string; empty otherwise.
std::string_view get_str(const boost::json::value& value, std::string_view key);

}  // namespace kestrava::ui::json
