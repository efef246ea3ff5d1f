#pragma once
// Lenient readers of the window's JSON answers: a missing or mistyped field
// gives the default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>
#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava::server_settings::fields {

const boost::json::value* find(const boost::json::value& value, std::string_view key);
// A JSON integer or a decimal digit text; 0 otherwise.
std::int64_t get_i64(const boost::json::value& value, std::string_view key);
bool get_bool(const boost::json::value& value, std::string_view key);
std::string get_text(const boost::json::value& value, std::string_view key);
// A snowflake id as a digit text or a JSON number; none for null or anything else.
std::optional<discord::model::Id> get_id(const boost::json::value& value, std::string_view key);
// The same, of the value itself.
std::optional<std::uint64_t> id_of(const boost::json::value& value);
// The same readers over an object, so a caller holding one reads it without a copy.
std::int64_t get_i64(const boost::json::object& object, std::string_view key);
std::string get_text(const boost::json::object& object, std::string_view key);
std::optional<discord::model::Id> get_id(const boost::json::object& object, std::string_view key);
// The text elements of an array field, in order; other elements are skipped.
std::vector<std::string> get_texts(const boost::json::value& value, std::string_view key);

}  // namespace kestrava::server_settings::fields
