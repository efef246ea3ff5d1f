#pragma once
// The sample profile answer of any user, as the service's profile request
// returns it.

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "discord/model/activity.hpp"

namespace kestrava::demo {

// What the service tells of the sample games among `ids` (the others are unknown to it).
std::vector<discord::model::AppInfo> sample_games(std::span<const discord::model::Id> ids);

// Never fails; users other than the sample people get an empty profile.
boost::json::object user_profile(std::uint64_t user_id, std::optional<std::uint64_t> guild_id);

}  // namespace kestrava::demo
