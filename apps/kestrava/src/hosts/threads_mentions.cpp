#include "hosts/threads_mentions.hpp"

#include <algorithm>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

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

namespace {

// The server's name, icon and first letter on a card.
void place_server(MentionPlace& place, const discord::model::Guild& guild) {
    place.subtitle = guild.name;
    if (guild.icon)
        place.icon_url = std::string(discord::model::origins::cdn) + "/icons/" + guild.id.to_string() + "/" + *guild.icon +
                         ".png?size=64";
    if (!guild.name.empty()) place.letter = std::string(util::utf8_prefix(guild.name, 1));
}

}  // namespace

MentionPlace mention_place(const Store& store, const discord::model::Message& first) {
    MentionPlace place;
    const auto channel = store.channels.find(first.channel_id);
    const auto server_of = [&](std::optional<discord::model::Id> id) -> const discord::model::Guild* {
        if (!id) return nullptr;
        const auto guild = store.guilds.find(*id);
        return guild == store.guilds.end() ? nullptr : &guild->second;
    };
    if (channel == store.channels.end()) {
        place.title = std::string(i18n::tr("Unknown channel"));
        if (const auto* guild = server_of(first.guild_id)) place_server(place, *guild);
        return place;
    }
    place.known = true;
    place.server_card = channel->second.guild_id.has_value();
    if (const auto* guild = server_of(channel->second.guild_id ? channel->second.guild_id : first.guild_id)) {
        place.title = store.channel_title(channel->second);
        place_server(place, *guild);
        return place;
    }
    place.title = store.channel_title(channel->second);
    if (!channel->second.recipients.empty()) place.icon_url = channel->second.recipients.front().avatar_or_default(64);
    return place;
}

}  // namespace kestrava::hosts
