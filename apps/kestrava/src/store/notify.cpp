// Whether an arriving message mentions me, and whether it should notify.

#include <boost/json/value.hpp>

#include <algorithm>

#include "store/store.hpp"

namespace kestrava {

namespace {

constexpr std::uint8_t kAllMessages = 0;
constexpr std::uint8_t kOnlyMentions = 1;
constexpr std::uint8_t kInherit = 3;  // this value and above

}  // namespace

bool Store::mentions_me(const Message& message) const {
    if (!me || message.author.id == me->id) return false;
    if (!message.guild_id) return true;
    const Id guild_id = *message.guild_id;
    if (std::any_of(message.mentions.begin(), message.mentions.end(), [&](const User& u) { return u.id == me->id; }))
        return true;

    auto settings_entry = guild_settings.find(guild_id);
    const GuildSettings* settings = settings_entry == guild_settings.end() ? nullptr : &settings_entry->second;
    if (message.mention_everyone) {
        if (settings == nullptr || !settings->suppress_everyone) return true;
        if (settings->suppress_roles) return false;
    } else if (settings && settings->suppress_roles) {
        return false;
    }

    auto roles = my_roles.find(guild_id);
    if (roles == my_roles.end()) return false;
    return std::any_of(message.mention_roles.begin(), message.mention_roles.end(), [&](Id role) {
        return std::find(roles->second.begin(), roles->second.end(), role) != roles->second.end();
    });
}

bool Store::should_notify(const Message& message) const {
    if (!me || message.author.id == me->id) return false;
    if (is_channel_muted(message.channel_id)) return false;
    if (!message.guild_id) return true;
    if (is_guild_muted(*message.guild_id)) return false;

    auto override_level = [&](Id channel_id) -> std::optional<std::uint8_t> {
        auto found = channel_notify_levels.find(channel_id);
        if (found == channel_notify_levels.end() || found->second >= kInherit) return std::nullopt;
        return found->second;
    };

    const Channel* channel = find_channel(message.channel_id);
    std::optional<std::uint8_t> level = override_level(message.channel_id);
    if (!level && channel && channel->parent_id) {
        level = override_level(*channel->parent_id);
        const Channel* parent = find_channel(*channel->parent_id);
        if (!level && parent && parent->parent_id) level = override_level(*parent->parent_id);
    }
    if (!level) {
        if (channel == nullptr || !channel->guild_id) {
            level = kOnlyMentions;
        } else if (auto mine = guild_notify_levels.find(*channel->guild_id);
                   mine != guild_notify_levels.end() && mine->second < kInherit) {
            level = mine->second;
        } else if (auto fallback = guild_default_notify_levels.find(*channel->guild_id);
                   fallback != guild_default_notify_levels.end()) {
            level = fallback->second == kAllMessages ? kAllMessages : kOnlyMentions;
        } else {
            level = kOnlyMentions;
        }
    }
    if (channel && is_thread(channel->type) && !joined_threads.contains(channel->id) &&
        *level == kAllMessages)
        level = kOnlyMentions;

    if (*level == kAllMessages) return true;
    if (*level == kOnlyMentions) return mentions_me(message);
    return false;
}

}  // namespace kestrava
