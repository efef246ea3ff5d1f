#include "hosts/threads_mentions.hpp"

#include <algorithm>

namespace kestrava::hosts {

std::vector<ThreadRow> thread_rows(const Store& store, discord::model::Id parent) {
    using discord::model::ChannelType;
    std::vector<ThreadRow> rows;
    for (const auto& [id, channel] : store.channels) {
        const bool thread = channel.type == ChannelType::announcement_thread ||
                            channel.type == ChannelType::public_thread ||
                            channel.type == ChannelType::private_thread || channel.type == ChannelType::unnamed_thread;
        if (thread && channel.parent_id == parent) rows.push_back({id, store::channel_title(channel)});
    }
    std::ranges::sort(rows, [](const ThreadRow& a, const ThreadRow& b) { return a.id.get() > b.id.get(); });
    return rows;
}

std::vector<MentionGroup> mention_groups(std::span<const discord::model::Message> mentions) {
    std::vector<MentionGroup> groups;
    for (std::size_t i = 0; i < mentions.size(); ++i) {
        if (!groups.empty() && groups.back().channel == mentions[i].channel_id) groups.back().end = i + 1;
        else groups.push_back({mentions[i].channel_id, i, i + 1});
    }
    return groups;
}

}  // namespace kestrava::hosts
