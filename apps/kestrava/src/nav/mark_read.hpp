#pragma once
// Marking whole servers read: every unread or mentioned channel of the servers
// is read locally at once, and the acknowledgements go out in bodies of at
// most 100 for the bulk acknowledgement request.

#include <span>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

inline constexpr std::size_t kAcksPerRequest = 100;
inline constexpr std::string_view kAckBulkPath = "/read-states/ack-bulk";

// The bodies {"read_states": [...]} to send, in the channel map's order; empty
// when nothing was unread.
std::vector<boost::json::value> mark_guilds_read(Store& store, std::span<const discord::model::Id> guild_ids);

}  // namespace kestrava::nav
