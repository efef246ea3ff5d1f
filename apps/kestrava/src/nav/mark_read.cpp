/*
 * Works in two passes, first collecting the channels that have something to read, then marking
 * each in the store and slicing the resulting acks into request-sized bodies.
 */
#include "nav/mark_read.hpp"

#include <algorithm>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "store/store.hpp"

namespace kestrava::nav {

std::vector<boost::json::value> mark_guilds_read(Store& store, std::span<const discord::model::Id> guild_ids) {
    // Ids are gathered first so that marking does not run while the channel map is being iterated.
    std::vector<discord::model::Id> channels;
    for (const auto& [id, channel] : store.channels) {
        if (!channel.guild_id || std::ranges::find(guild_ids, *channel.guild_id) == guild_ids.end()) continue;
        if (store.channel_unread(id) || store.read_state_mentions(id) != 0) channels.push_back(id);
    }
    boost::json::array acks;
    for (const auto id : channels) {
        const auto message = store.mark_channel_read(id);
        // A channel for which the store gives no message has nothing to acknowledge and is left
        // out.
        if (!message) continue;
        acks.push_back(boost::json::object{
            {"channel_id", id.to_string()}, {"message_id", message->to_string()}, {"read_state_type", 0}});
    }
    std::vector<boost::json::value> bodies;
    // With 250 acks the slices start at 0, 100 and 200, and the min ends the last one at 250.
    for (std::size_t at = 0; at < acks.size(); at += kAcksPerRequest) {
        boost::json::array slice(acks.begin() + static_cast<std::ptrdiff_t>(at),
                                 acks.begin() + static_cast<std::ptrdiff_t>(std::min(acks.size(), at + kAcksPerRequest)));
        bodies.push_back(boost::json::object{{"read_states", std::move(slice)}});
    }
    return bodies;
}

}  // namespace kestrava::nav
