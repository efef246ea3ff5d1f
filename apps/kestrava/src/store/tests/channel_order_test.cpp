// The channel order: channels before threads, then the parent's position
// (−1 without a known parent), the own position and the id.
#include <gtest/gtest.h>

#include <vector>

#include "discord/model/kinds.hpp"
#include "store/channel_order.hpp"

namespace kestrava::store {
namespace {

using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;

// The parent given here is just an id. Whether it counts depends on the map passed to the
// comparison, where an unknown id ranks like no parent at all.
Channel channel_record(std::uint64_t id, ChannelType type, std::int32_t position, std::optional<std::uint64_t> parent = {}) {
    Channel c;
    c.id = Id(id);
    c.type = type;
    c.position = position;
    if (parent) c.parent_id = Id(*parent);
    return c;
}

TEST(ChannelOrder, ThreadsAfterChannelsThenParentOwnPositionAndId) {
    ChannelMap channels;
    // The threads used below stay out of this map. The comparison gets them as arguments and needs
    // the map to look up a parent's position.
    for (const Channel& c : {channel_record(100, ChannelType::guild_category, 5), channel_record(200, ChannelType::guild_category, 1),
                             channel_record(1, ChannelType::guild_text, 3, 100), channel_record(2, ChannelType::guild_text, 3, 200),
                             channel_record(3, ChannelType::guild_text, 0)})
        channels.emplace(c.id, c);
    const Channel known_thread = channel_record(50, ChannelType::public_thread, 0, 1);  // parent at 3
    const Channel lost_thread = channel_record(60, ChannelType::private_thread, 9, 999);  // parent missing: −1
    // Both threads hang under channel 2, so their parent positions tie at 3 and the own positions
    // decide: 0 before 1.
    const Channel unnamed_thread = channel_record(70, ChannelType::unnamed_thread, 0, 2);
    const Channel announcement = channel_record(71, ChannelType::announcement_thread, 1, 2);
    struct Case {
        Channel a, b;
        bool before;
        const char* why;
    };
    // Some rows pass only if an earlier key wins over a later one. Channel 2 goes before channel 1
    // because their parents stand at 1 and 5; the own positions tie at 3 and the ids alone would
    // put 1 first. Likewise −2 goes before 4 although id 9 is above id 8. The last row matters for
    // sorting, which needs a strict order.
    const Case cases[] = {
        {channels.at(Id(3)), known_thread, true, "a channel before any thread"},
        {known_thread, channels.at(Id(3)), false, "a thread after any channel"},
        {lost_thread, known_thread, true, "a missing parent counts −1"},
        {channels.at(Id(3)), channels.at(Id(1)), true, "no parent (−1) before a parent at 5"},
        {channels.at(Id(2)), channels.at(Id(1)), true, "the parent at 1 before the parent at 5"},
        {channel_record(8, ChannelType::guild_text, 4), channel_record(9, ChannelType::guild_text, 4), true, "equal positions: the id"},
        {channel_record(9, ChannelType::guild_text, 4), channel_record(8, ChannelType::guild_text, 4), false, "equal positions: the id"},
        {channel_record(9, ChannelType::guild_text, -2), channel_record(8, ChannelType::guild_text, 4), true, "signed positions"},
        {unnamed_thread, announcement, true, "types 10, 11, 12 and 19 are all threads"},
        {channels.at(Id(1)), channels.at(Id(1)), false, "never before itself"},
    };
    for (const Case& c : cases) EXPECT_EQ(channel_before(c.a, c.b, channels), c.before) << c.why;
}

TEST(ChannelOrder, SortingMatchesTheComparison) {
    ChannelMap channels;
    channels.emplace(Id(100), channel_record(100, ChannelType::guild_category, 2));
    // The keys as (parent position, own position): 2 is (−1, 0), 3 is (−1, 1) and 4 is (2, 1)
    // under category 100. Then come the threads, 6 with (−1, 0) and 5 with (1, 0).
    std::vector<Channel> records{channel_record(5, ChannelType::public_thread, 0, 4), channel_record(4, ChannelType::guild_text, 1, 100),
                                 channel_record(3, ChannelType::guild_text, 1), channel_record(2, ChannelType::guild_voice, 0),
                                 channel_record(6, ChannelType::public_thread, 0, 404)};
    // The records must be in the map before the sort, because thread 5 finds its parent, channel
    // 4, among them.
    for (const Channel& c : records) channels.emplace(c.id, c);
    std::vector<const Channel*> list;
    // The list points at the map's records, not the vector's, so the map has to outlive it.
    // Sorting moves the pointers and leaves the records where they are.
    for (const Channel& c : records) list.push_back(&channels.at(c.id));
    sort_channels(list, channels);
    std::vector<std::uint64_t> ids;
    for (const Channel* c : list) ids.push_back(c->id.get());
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 3, 4, 6, 5})) << "6's parent is missing: −1 before 4's position 1";
}

}  // namespace
}  // namespace kestrava::store
