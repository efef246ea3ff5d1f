// Names, titles, role colours and icons, and statuses as views show them.

#include <boost/json/value.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "store/services.hpp"
#include "store/store.hpp"

namespace kestrava {

namespace {

using discord::model::Role;
using discord::model::User;

bool has_text(const std::optional<std::string>& text) { return text && !text->empty(); }

// The highest role of `role_ids` that passes `wanted`; later in the guild's
// list wins between equal positions.
template <class Wanted>
const Role* highest_role(const discord::model::Guild& guild, std::span<const Id> role_ids, Wanted wanted) {
    const Role* best = nullptr;
    for (const Role& role : guild.roles) {
        if (!wanted(role) || std::find(role_ids.begin(), role_ids.end(), role.id) == role_ids.end()) continue;
        if (best == nullptr || role.position >= best->position) best = &role;
    }
    return best;
}

std::uint32_t desaturate(std::uint32_t color, float saturation) {
    const float r = static_cast<float>((color >> 16) & 0xFF);
    const float g = static_cast<float>((color >> 8) & 0xFF);
    const float b = static_cast<float>(color & 0xFF);
    const float luma = 0.114f * b + (0.587f * g + 0.299f * r);
    auto channel = [&](float c) -> std::uint32_t {
        float value = std::round((c - luma) * saturation + luma);
        if (!(value > 0.0f)) return 0;
        return value >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    };
    return channel(r) * 65536 + channel(g) * 256 + channel(b);
}

std::string recipient_name(const User& user) { return has_text(user.global_name) ? *user.global_name : user.username; }

template <class NameOf>
std::string title_with(const discord::model::Channel& channel, NameOf name_of) {
    if (has_text(channel.name)) return *channel.name;
    if (channel.recipients.empty()) return store::tr(i18n::marked("Unnamed"));
    std::string title;
    for (const auto& recipient : channel.recipients) {
        if (!title.empty()) title += ", ";
        title += name_of(recipient);
    }
    return title;
}

}  // namespace

std::string_view Store::status_of(Id user_id) const {
    if (is_me(user_id)) return status == "invisible" ? std::string_view("offline") : std::string_view(status);
    auto presence = presences.find(user_id);
    return presence == presences.end() ? std::string_view("offline") : std::string_view(presence->second.status);
}

std::string_view Store::display_status(Id user_id) const {
    if (!is_me(user_id)) {
        auto presence = presences.find(user_id);
        if (presence != presences.end()) {
            const auto& p = presence->second;
            if (p.status == "online" && p.client_status.mobile == "online" && !p.client_status.desktop &&
                !p.client_status.web)
                return "mobile";
        }
    }
    return status_of(user_id);
}

std::optional<std::uint32_t> Store::member_color(std::optional<Id> guild_id, std::span<const Id> role_ids) const {
    if (!guild_id) return std::nullopt;
    auto guild = guilds.find(*guild_id);
    if (guild == guilds.end() || guild->second.roles.empty()) return std::nullopt;
    const Role* role = highest_role(guild->second, role_ids, [](const Role& r) { return r.color != 0; });
    if (role == nullptr) return std::nullopt;
    const std::uint32_t color = store::saturated_color(role->color);
    return color == 0 ? 1 : color;
}

std::optional<std::string> Store::role_icon(std::optional<Id> guild_id, std::span<const Id> role_ids) const {
    if (!guild_id) return std::nullopt;
    auto guild = guilds.find(*guild_id);
    if (guild == guilds.end() || guild->second.roles.empty()) return std::nullopt;
    const Role* role =
        highest_role(guild->second, role_ids, [](const Role& r) { return r.icon.has_value() || r.unicode_emoji.has_value(); });
    if (role == nullptr) return std::nullopt;
    if (role->icon)
        return fmt::format("{}/role-icons/{}/{}.png?size=40", discord::model::origins::cdn, role->id.value, *role->icon);
    return store::emoji_image_code(*role->unicode_emoji);
}

std::optional<std::string> Store::role_name(std::optional<Id> guild_id, Id role_id) const {
    if (!guild_id) return std::nullopt;
    auto guild = guilds.find(*guild_id);
    if (guild == guilds.end()) return std::nullopt;
    for (const Role& role : guild->second.roles) {
        if (role.id == role_id) return role.name;
    }
    return std::nullopt;
}

std::optional<std::string> Store::nickname(std::optional<Id> guild_id, std::optional<Id> channel_id, Id user_id) const {
    if (guild_id) {
        auto found = members.find(GuildUser{*guild_id, user_id});
        if (found != members.end() && has_text(found->second.nick)) return found->second.nick;
        return std::nullopt;
    }
    if (!channel_id) return std::nullopt;
    const Channel* channel = find_channel(*channel_id);
    if (channel == nullptr || !is_private(channel->type)) return std::nullopt;
    auto friendship = relationships.find(user_id);
    if (friendship != relationships.end() && has_text(friendship->second.nickname)) return friendship->second.nickname;
    return std::nullopt;
}

std::string Store::channel_title(const Channel& channel) const {
    return title_with(channel, [&](const User& recipient) {
        auto friendship = relationships.find(recipient.id);
        if (friendship != relationships.end() && has_text(friendship->second.nickname))
            return *friendship->second.nickname;
        return recipient_name(recipient);
    });
}

namespace {

// What a channel the store lacks is called.
std::string unknown_channel_name() { return store::tr(i18n::marked("unknown")); }

}  // namespace

std::string Store::channel_title_by_id(Id channel_id) const {
    const Channel* channel = find_channel(channel_id);
    return channel ? channel_title(*channel) : unknown_channel_name();
}

std::string Store::channel_display_name(Id channel_id) const {
    const Channel* channel = find_channel(channel_id);
    if (channel == nullptr) return unknown_channel_name();
    if (!channel->guild_id) return channel_title(*channel);
    std::string name = "#";
    name += channel_title(*channel);
    return name;
}

namespace store {

std::string channel_title(const discord::model::Channel& channel) { return title_with(channel, recipient_name); }

std::uint32_t saturated_color(std::uint32_t rgb) {
    const float saturation = color_saturation();
    return saturation >= 0.995f ? rgb : desaturate(rgb, saturation);
}

}  // namespace store
}  // namespace kestrava
