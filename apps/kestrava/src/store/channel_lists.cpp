// The sidebar's channel tree, the channel to open first and the DM list.

#include <boost/json/value.hpp>

#include <algorithm>

#include "store/channel_flags.hpp"
#include "store/channel_order.hpp"
#include "store/store.hpp"

namespace kestrava {

namespace {

using discord::model::Channel;

// Builds a guild's sidebar rows, picks the channel to open first and orders the private channels,
// all from the store's maps without changing them. Channels pass through a chain of filters into
// one list of pointers, which is split into top-level channels and categories, sorted and turned
// into rows. The channel to open first is taken from those finished rows, so it follows the
// sidebar's order and filters; favorites and private channels have paths of their own. The
// pointers refer into the channel map and last no longer than the call.
constexpr std::uint64_t kOptInGuildFlag = 0x4000;
// Tested on the store's channel_flags entries, not on Channel::flags, where the hidden flag is
// tested.
constexpr std::uint64_t kOptedInChannelFlag = 0x1000;
// default_channel takes this id as the favorites list and does not look it up among the guilds.
constexpr Id kFavoritesGuild{1};

// Text channels before voice channels, each in the channel order.
bool sidebar_channel_order(const Channel* a, const Channel* b, const store::ChannelMap& channels) {
    if (is_voice(a->type) != is_voice(b->type)) return !is_voice(a->type);
    return store::channel_before(*a, *b, channels);
}

// Newest activity first: the last message id, or the channel's own id; the
// id breaks ties so that the order never follows a hash map's iteration.
bool activity_order(const Channel* a, const Channel* b) {
    // A channel 20 whose last message is 90 sorts before a channel 50 without messages, which
    // counts as 50.
    Id key_a = a->last_message_id.value_or(a->id);
    Id key_b = b->last_message_id.value_or(b->id);
    return key_a != key_b ? key_a > key_b : a->id > b->id;
}

}  // namespace

bool Store::channel_visible(const Channel& channel, std::optional<std::uint64_t> base) const {
    // Unknown permissions count as visible: with no base, or no bits worked out for the channel,
    // nothing is hidden.
    if (!base) return true;
    auto bits = channel_permissions(channel, *base);
    return !bits || (*bits & permission::view_channel);
}

std::vector<SidebarRow> Store::channel_tree(Id guild_id) const {
    std::vector<SidebarRow> rows;
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end()) return rows;

    std::vector<const Channel*> listed;
    for (Id id : guild->second.channel_ids) {
        const Channel* channel = find_channel(id);
        if (channel && is_listed_in_tree(channel->type) && !(channel->flags & kHiddenChannelFlag)) listed.push_back(channel);
    }

    FlatMap<Id, std::vector<const Channel*>> threads_of;
    for (Id id : joined_threads) {
        const Channel* thread = find_channel(id);
        // A thread needs a parent to hang under; one whose parent gets no row is grouped here but
        // not shown.
        if (thread == nullptr || thread->guild_id != guild_id || !thread->parent_id) continue;
        if (thread->thread_metadata && thread->thread_metadata->archived) continue;
        threads_of[*thread->parent_id].push_back(thread);
    }
    for (auto& [parent, threads] : threads_of) std::sort(threads.begin(), threads.end(), activity_order);

    // Muted categories are taken out too, and their children go with them, since children are
    // gathered per remaining category.
    if (hide_muted_guilds.contains(guild_id) && !muted_channels.empty())
        std::erase_if(listed, [&](const Channel* c) { return muted_channels.contains(c->id); });

    auto settings = guild_settings.find(guild_id);
    if (settings != guild_settings.end() && (settings->second.flags & kOptInGuildFlag)) {
        auto opted_in = [&](std::optional<Id> id) {
            if (!id) return false;
            auto flags = channel_flags.find(*id);
            return flags != channel_flags.end() && (flags->second & kOptedInChannelFlag);
        };
        // Categories stay for now; a channel stays if it or its category is opted in. A category
        // left without children is dropped further down.
        std::erase_if(listed, [&](const Channel* c) {
            return !is_category(c->type) && !opted_in(c->id) && !opted_in(c->parent_id);
        });
    }

    const auto base = my_guild_permissions(guild_id);
    auto add_channel_rows = [&](const Channel* channel) {
        rows.push_back({SidebarRow::Channel{channel->type, channel->id, store::channel_title(*channel), channel->parent_id}});
        auto threads = threads_of.find(channel->id);
        if (threads == threads_of.end()) return;
        for (std::size_t i = 0; i < threads->second.size(); ++i) {
            const Channel* thread = threads->second[i];
            // With three threads the flag is set at i = 2, where i + 1 reaches 3.
            bool last = i + 1 == threads->second.size();
            rows.push_back({SidebarRow::Thread{last, thread->id, store::channel_title(*thread), channel->parent_id}});
        }
    };

    std::vector<const Channel*> top_level;
    std::vector<const Channel*> categories;
    for (const Channel* channel : listed) {
        if (is_category(channel->type))
            categories.push_back(channel);
        else if (!channel->parent_id && channel_visible(*channel, base))
            top_level.push_back(channel);
    }
    const auto channel_order = [this](const Channel* a, const Channel* b) { return sidebar_channel_order(a, b, channels); };
    std::stable_sort(top_level.begin(), top_level.end(), channel_order);
    for (const Channel* channel : top_level) add_channel_rows(channel);

    store::sort_channels(categories, channels);
    for (const Channel* category : categories) {
        std::vector<const Channel*> children;
        for (const Channel* channel : listed) {
            if (!is_category(channel->type) && channel->parent_id == category->id && channel_visible(*channel, base))
                children.push_back(channel);
        }
        // The category's own permissions are not asked: one visible child is enough to show it,
        // none leaves it out.
        if (children.empty()) continue;
        std::stable_sort(children.begin(), children.end(), channel_order);
        // Made in place: GCC 12 misreads a moved row's inactive alternatives as uninitialised.
        rows.emplace_back().row.emplace<SidebarRow::Category>(SidebarRow::Category{category->id, store::channel_title(*category)});
        for (const Channel* channel : children) add_channel_rows(channel);
    }
    return rows;
}

std::optional<Id> Store::default_channel(std::optional<Id> guild_id) const {
    if (!guild_id) {
        auto dms = private_channels();
        return dms.empty() ? std::nullopt : std::optional<Id>(dms.front());
    }
    if (*guild_id == kFavoritesGuild) {
        for (const auto& favorite : favorites) {
            if (favorite.is_category) continue;
            const Channel* channel = find_channel(Id(favorite.channel_id));
            if (channel == nullptr || !channel->guild_id) continue;
            // Favorites may come from several guilds, so the base permissions are worked out for
            // the candidate's own guild.
            if (!channel_visible(*channel, my_guild_permissions(*channel->guild_id))) continue;
            if (is_text(channel->type)) return channel->id;
        }
        return std::nullopt;
    }
    // Rows come in sidebar order; categories and threads fail the get_if and are passed over.
    for (const SidebarRow& row : channel_tree(*guild_id)) {
        const auto* channel = std::get_if<SidebarRow::Channel>(&row.row);
        if (channel && is_text(channel->channel_type) && can_view_channel(channel->id)) return channel->id;
    }
    return std::nullopt;
}

std::vector<Id> Store::private_channels() const {
    std::vector<const Channel*> found;
    for (const auto& [id, channel] : channels) {
        if (!channel.guild_id && !channel.is_message_request && is_private(channel.type))
            found.push_back(&channel);
    }
    // The map's iteration order means nothing, so the sort alone decides which conversation is
    // first, and default_channel relies on that.
    std::sort(found.begin(), found.end(), activity_order);
    std::vector<Id> ids;
    ids.reserve(found.size());
    for (const Channel* channel : found) ids.push_back(channel->id);
    return ids;
}

}  // namespace kestrava
