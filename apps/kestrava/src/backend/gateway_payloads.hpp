#pragma once
// The gateway payloads the loop builds for the interface's subscription,
// member and presence commands.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava::backend {

using discord::model::Id;

// How many members a name search asks the gateway for.
inline constexpr std::size_t kMemberSearchLimit = 10;

// {"op": 37, "d": {"subscriptions": {guild id: subscription}}}.
boost::json::value guild_subscription_payload(Id guild_id, boost::json::value subscription);
// The same with typing, threads and activities on and no channel ranges.
boost::json::value channels_subscription_payload(Id guild_id);
// {"op": 8, "d": {"guild_id", "presences": true, "user_ids"}}.
boost::json::value member_request_payload(Id guild_id, const std::vector<Id>& user_ids);
// {"op": 8, "d": {"guild_id", "limit", "presences": true, "query"}}.
boost::json::value member_search_payload(Id guild_id, std::string_view query);

// The stream commands: {"op": 18, "d": {"type": "guild" or "call", "guild_id" (null
// outside a server), "channel_id", "preferred_region": null}}; op 20 watches, op 19
// ends or leaves and op 22 pauses or resumes the stream with that key.
boost::json::value stream_create_payload(bool in_guild, Id guild_id, Id channel_id);
boost::json::value stream_watch_payload(const std::string& stream_key);
boost::json::value stream_delete_payload(const std::string& stream_key);
boost::json::value stream_set_paused_payload(const std::string& stream_key, bool paused);

}  // namespace kestrava::backend
