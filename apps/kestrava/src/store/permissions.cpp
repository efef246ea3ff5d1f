// What I may see and do in a guild or a channel.

#include <boost/json/value.hpp>

#include <algorithm>
#include <limits>

#include "store/channel_flags.hpp"
#include "store/store.hpp"

namespace kestrava {

namespace {

using discord::model::PermissionOverwrite;
using discord::model::Role;

bool is_member_overwrite(const PermissionOverwrite& overwrite) {
    const auto& type = overwrite.type;
    if (const auto* text = type.if_string()) return *text == "member";
    if (const auto* u = type.if_uint64()) return *u == 1;
    if (const auto* i = type.if_int64()) return *i == 1;
    return false;
}

bool contains(std::span<const Id> ids, Id id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::uint64_t with_admin(std::uint64_t bits) {
    return (bits & permission::administrator) ? permission::all : bits;
}

const Role* everyone_role(const discord::model::Guild& guild, Id guild_id) {
    auto found = std::find_if(guild.roles.begin(), guild.roles.end(), [&](const Role& r) { return r.id == guild_id; });
    return found == guild.roles.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::uint64_t> Store::my_guild_permissions(Id guild_id) const {
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end() || !me) return std::nullopt;
    if (guild->second.owner_id == me->id) return permission::all;
    auto roles = my_roles.find(guild_id);
    if (roles == my_roles.end()) return std::nullopt;
    std::uint64_t bits = 0;
    for (const Role& role : guild->second.roles) {
        if (role.id == guild_id || contains(roles->second, role.id)) bits |= role.permission_bits();
    }
    return with_admin(bits);
}

std::uint64_t Store::guild_permissions(Id guild_id) const {
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end() || !me) return 0;
    if (guild->second.owner_id == me->id) return permission::all;
    if (auto known = my_guild_permissions(guild_id)) return *known;
    const Role* everyone = everyone_role(guild->second, guild_id);
    return everyone ? with_admin(everyone->permission_bits()) : 0;
}

std::optional<std::uint64_t> Store::channel_permissions(const Channel& channel, std::uint64_t base) const {
    if (base == permission::all) return permission::all;
    if (!channel.guild_id || !me) return std::nullopt;
    const Id guild_id = *channel.guild_id;
    auto roles = my_roles.find(guild_id);
    if (roles == my_roles.end()) return std::nullopt;

    const auto* overwrites = &channel.permission_overwrites;
    if (is_thread(channel.type) && channel.parent_id) {
        if (const Channel* parent = find_channel(*channel.parent_id)) overwrites = &parent->permission_overwrites;
    }

    std::uint64_t bits = base;
    auto apply = [&bits](std::uint64_t deny, std::uint64_t allow) { bits = (bits & ~deny) | allow; };

    auto everyone = std::find_if(overwrites->begin(), overwrites->end(), [&](const PermissionOverwrite& o) {
        return !is_member_overwrite(o) && o.id == guild_id;
    });
    if (everyone != overwrites->end()) apply(everyone->deny_bits(), everyone->allow_bits());

    std::uint64_t allow = 0;
    std::uint64_t deny = 0;
    for (const auto& overwrite : *overwrites) {
        if (is_member_overwrite(overwrite) || overwrite.id == guild_id || !contains(roles->second, overwrite.id)) continue;
        allow |= overwrite.allow_bits();
        deny |= overwrite.deny_bits();
    }
    apply(deny, allow);

    auto mine = std::find_if(overwrites->begin(), overwrites->end(), [&](const PermissionOverwrite& o) {
        return is_member_overwrite(o) && o.id == me->id;
    });
    if (mine != overwrites->end()) apply(mine->deny_bits(), mine->allow_bits());
    return bits;
}

std::optional<std::uint64_t> Store::my_channel_permissions(const Channel& channel) const {
    if (!channel.guild_id) return std::nullopt;
    auto base = my_guild_permissions(*channel.guild_id);
    if (!base) return std::nullopt;
    return channel_permissions(channel, *base);
}

namespace {

bool viewable_guild_type(discord::model::ChannelType type) {
    return discord::model::is_listed_in_tree(type) || discord::model::is_thread(type);
}

}  // namespace

bool Store::can_view_channel(Id channel_id) const {
    const Channel* channel = find_channel(channel_id);
    if (channel == nullptr) return false;
    if (!channel->guild_id) return true;
    if (!viewable_guild_type(channel->type) || (channel->flags & kHiddenChannelFlag)) return false;
    if (auto base = my_guild_permissions(*channel->guild_id)) {
        auto bits = channel_permissions(*channel, *base);
        return bits && (*bits & permission::view_channel);
    }
    return !is_private_channel(*channel);
}

bool Store::is_private_channel(const Channel& channel) const {
    if (!channel.guild_id) return false;
    return std::any_of(channel.permission_overwrites.begin(), channel.permission_overwrites.end(),
                       [&](const PermissionOverwrite& o) {
                           return !is_member_overwrite(o) && o.id == *channel.guild_id &&
                                  (o.deny_bits() & permission::view_channel);
                       });
}

bool Store::can_send_messages(const Channel& channel) const {
    if (!channel.guild_id) return true;
    auto base = my_guild_permissions(*channel.guild_id);
    if (!base) return true;
    std::uint64_t needed =
        is_thread(channel.type) ? permission::send_messages_in_threads : permission::send_messages;
    auto bits = channel_permissions(channel, *base);
    return !bits || (*bits & needed);
}

std::int64_t Store::my_highest_role_position(Id guild_id) const {
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end()) return 0;
    if (me && guild->second.owner_id == me->id) return std::numeric_limits<std::int64_t>::max();
    auto roles = my_roles.find(guild_id);
    if (roles == my_roles.end() || guild->second.roles.empty()) return 0;
    std::optional<std::int64_t> highest;
    for (const Role& role : guild->second.roles) {
        if (contains(roles->second, role.id)) highest = std::max<std::int64_t>(highest.value_or(role.position), role.position);
    }
    return highest.value_or(0);
}

std::optional<MemberListKey> Store::member_list_id(Id channel_id) const {
    const Channel* channel = find_channel(channel_id);
    if (channel == nullptr || !channel->guild_id) return std::nullopt;
    auto guild = guilds.find(*channel->guild_id);
    if (guild == guilds.end()) return std::nullopt;
    const Id guild_id = *channel->guild_id;
    const auto& overwrites = channel->permission_overwrites;

    const Role* everyone = everyone_role(guild->second, guild_id);
    bool everyone_sees = everyone && (everyone->permission_bits() & permission::view_channel);
    bool any_deny = std::any_of(overwrites.begin(), overwrites.end(), [](const PermissionOverwrite& o) {
        return o.deny_bits() & permission::view_channel;
    });
    if (everyone_sees && !any_deny) return MemberListKey{guild_id, "everyone"};

    std::vector<std::string> entries;
    for (const auto& overwrite : overwrites) {
        if (overwrite.allow_bits() & permission::view_channel)
            entries.push_back("allow:" + overwrite.id.to_string());
        else if (overwrite.deny_bits() & permission::view_channel)
            entries.push_back("deny:" + overwrite.id.to_string());
    }
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const auto& entry : entries) {
        if (!joined.empty()) joined += ',';
        joined += entry;
    }
    return MemberListKey{guild_id, std::to_string(store::murmur3_32(joined))};
}

std::optional<Id> Store::owner_crown(Id guild_id) const {
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end()) return std::nullopt;
    bool hoisted_admin = std::any_of(guild->second.roles.begin(), guild->second.roles.end(), [](const Role& r) {
        return r.hoist && (r.permission_bits() & permission::administrator);
    });
    if (hoisted_admin) return std::nullopt;
    return guild->second.owner_id;
}

}  // namespace kestrava
