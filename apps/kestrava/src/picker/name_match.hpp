#pragma once
// Ranking a typed query against names for the composer's completion lists,
// and the settings patch of collapsed and expanded channel categories.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

namespace kestrava::ui::expression {

// 0 when a name begins with the (lower-case) query, 1 when one contains it, none otherwise.
std::optional<std::uint8_t> match_names_rank(std::string_view query, std::span<const std::string_view> names);

// A channel's name: 0 begins, 1 contains, 2 every query character in order; none without a name.
std::optional<std::uint8_t> fuzzy_name_match(std::string_view query, const std::optional<std::string>& name);

// Adds {server: {"channel_overrides": {category: {"collapsed": bool}}}} for every category whose
// state differs between the two sets; categories without a known server are left out.
void collapsed_category_patch(boost::json::object& patch, const std::set<std::uint64_t>& current,
                              const std::set<std::uint64_t>& last_sent,
                              const std::map<std::uint64_t, std::uint64_t>& server_of);

}  // namespace kestrava::ui::expression
