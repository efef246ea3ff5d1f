#include "nav/dm_list_model.hpp"

#include <string>

#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "ui/image_url.hpp"

namespace kestrava::nav {

std::vector<Id> dm_row_order(std::span<const Id> private_channels, const std::function<bool(Id)>& pinned) {
    std::vector<Id> order;
    order.reserve(private_channels.size());
    for (const Id id : private_channels)
        if (pinned(id)) order.push_back(id);
    for (const Id id : private_channels)
        if (!pinned(id)) order.push_back(id);
    return order;
}

std::optional<std::string> presence_line(const Presence& presence) {
    using discord::model::ActivityType;
    for (const auto& activity : presence.activities) {
        if (activity.type != ActivityType::custom_status) continue;
        // A server's own emoji needs its picture: the line keeps only Unicode ones.
        std::string emoji = activity.emoji && !activity.emoji->id ? activity.emoji->name.value_or("") : "";
        const std::string state = activity.state.value_or("");
        if (emoji.empty() && state.empty()) break;
        if (emoji.empty() || state.empty()) return emoji + state;
        return emoji + " " + state;
    }
    for (const auto& activity : presence.activities) {
        if (activity.name.empty()) continue;
        const std::initializer_list<i18n::Arg> name{{"name", activity.name}};
        switch (activity.type) {
            case ActivityType::playing: return i18n::tr_args("Playing {name}", name);
            case ActivityType::streaming: return i18n::tr_args("Streaming {name}", name);
            case ActivityType::listening: return i18n::tr_args("Listening to {name}", name);
            case ActivityType::watching: return i18n::tr_args("Watching {name}", name);
            case ActivityType::competing: return i18n::tr_args("Competing in {name}", name);
            case ActivityType::custom_status: break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> conversation_image_url(const Store& store, const Channel& channel, std::uint32_t size) {
    if (channel.type == discord::model::ChannelType::dm && !channel.recipients.empty()) {
        const auto& recipient = channel.recipients.front();
        const auto held = store.users.find(recipient.id);
        return (held != store.users.end() ? held->second : recipient).avatar_or_default(size);
    }
    if (!channel.icon) return std::nullopt;
    return ui::cdn_prefix() + "channel-icons/" + channel.id.to_string() + "/" + *channel.icon +
           ".png?size=" + std::to_string(size);
}

namespace {

// The person a one-to-one conversation is with, when the store holds them.
std::optional<Id> dm_person(const Store& store, const Channel& channel) {
    if (channel.type != discord::model::ChannelType::dm || channel.recipients.empty()) return std::nullopt;
    const Id recipient = channel.recipients.front().id;
    if (!store.users.contains(recipient)) return std::nullopt;
    return recipient;
}

}  // namespace

std::optional<DmRow> dm_row(const Store& store, Id channel_id) {
    const auto found = store.channels.find(channel_id);
    if (found == store.channels.end()) return std::nullopt;
    const auto& channel = found->second;
    DmRow row;
    row.channel_id = channel_id;
    row.title = store.channel_title(channel);
    row.person = dm_person(store, channel);
    row.image_url = conversation_image_url(store, channel, 64);
    if (row.person) {
        if (const auto presence = store.presences.find(*row.person); presence != store.presences.end()) {
            row.has_presence = true;
            row.presence_line = presence_line(presence->second);
        }
    } else {
        row.member_count = static_cast<std::uint32_t>(channel.recipients.size()) + 1;
    }
    row.unread = store.channel_unread(channel_id);
    row.mentions = store.read_state_mentions(channel_id);
    row.pinned = store.pinned_dms.contains(channel_id);
    return row;
}

std::vector<Id> unloaded_message_request_ids(const Store& store, const std::function<bool(Id)>& loaded) {
    std::vector<Id> ids;
    for (const auto& [id, channel] : store.channels)
        if (channel.is_message_request && !loaded(id)) ids.push_back(id);
    return ids;
}

}  // namespace kestrava::nav
