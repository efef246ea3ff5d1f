#include "store/channel_order.hpp"

#include <algorithm>

#include "discord/model/kinds.hpp"

namespace kestrava::store {

namespace {

using discord::model::Channel;

// The keys compared in turn, the thread flag and the parent's position in
// one word: positions offset to unsigned so that integer order is theirs.
struct ChannelKey {
    std::uint64_t group;  // thread flag, then the parent's position
    std::uint32_t position;
    std::uint64_t id;
    const Channel* channel;
};

std::uint32_t ordered_bits(std::int32_t value) { return static_cast<std::uint32_t>(value) ^ 0x8000'0000U; }

ChannelKey channel_key(const Channel& channel, const ChannelMap& channels) {
    const std::uint64_t thread = discord::model::is_thread(channel.type) ? 1 : 0;
    return {thread << 32 | ordered_bits(parent_position(channel, channels)), ordered_bits(channel.position),
            channel.id.get(), &channel};
}

bool key_before(const ChannelKey& a, const ChannelKey& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.position != b.position) return a.position < b.position;
    return a.id < b.id;
}

}  // namespace

std::int32_t parent_position(const Channel& channel, const ChannelMap& channels) {
    if (!channel.parent_id) return -1;
    const auto parent = channels.find(*channel.parent_id);
    return parent == channels.end() ? -1 : parent->second.position;
}

bool channel_before(const Channel& a, const Channel& b, const ChannelMap& channels) {
    return key_before(channel_key(a, channels), channel_key(b, channels));
}

void sort_channels(std::vector<const Channel*>& list, const ChannelMap& channels) {
    std::vector<ChannelKey> keyed;
    keyed.reserve(list.size());
    for (const Channel* channel : list) keyed.push_back(channel_key(*channel, channels));
    // The id ends every tie, so a plain sort keeps the stable order.
    std::sort(keyed.begin(), keyed.end(), key_before);
    for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].channel;
}

}  // namespace kestrava::store
