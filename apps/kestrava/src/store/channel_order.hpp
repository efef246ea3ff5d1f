#pragma once
// The one order of a server's channels: channels before threads, then by the
// parent's position, their own position and their id.

#include <cstdint>
#include <vector>

#include "discord/model/channel.hpp"
#include "store/hashing.hpp"

namespace kestrava::store {

using ChannelMap = RecordMap<discord::model::Id, discord::model::Channel>;

// The position of a channel's parent in `channels`; −1 without a parent or
// with one the map does not hold.
std::int32_t parent_position(const discord::model::Channel& channel, const ChannelMap& channels);

// a before b: a non-thread before a thread, then the smaller parent position,
// the smaller own position, the smaller id.
bool channel_before(const discord::model::Channel& a, const discord::model::Channel& b, const ChannelMap& channels);

// `list` stably in that order, each parent looked up once.
void sort_channels(std::vector<const discord::model::Channel*>& list, const ChannelMap& channels);

}  // namespace kestrava::store
