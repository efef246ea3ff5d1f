#pragma once
// A small store for the navigation tests: a signed-in user, servers, channels
// with unread messages and people in voice.

#include <set>
#include <span>
#include <string>

#include "nav/panels.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"

namespace kestrava::nav::test {

inline discord::model::User user(std::uint64_t id, std::string name) {
    discord::model::User u;
    u.id = Id(id);
    u.username = std::move(name);
    return u;
}

inline Store store_with_me() {
    Store store;
    store.me = user(1000, "me");
    return store;
}

// A server I own (so every permission is mine).
inline void add_guild(Store& store, std::uint64_t id, std::string name) {
    discord::model::Guild guild;
    guild.id = Id(id);
    guild.name = std::move(name);
    guild.owner_id = store.me->id;
    store.guilds.emplace(guild.id, std::move(guild));
    store.guild_ids.push_back(Id(id));
}

// A text channel of a server with messages up to `last`, read up to `read` (none: no read state).
inline void add_channel(Store& store, std::uint64_t guild, std::uint64_t id, std::uint64_t last,
                        std::optional<std::uint64_t> read,
                        discord::model::ChannelType type = discord::model::ChannelType::guild_text) {
    discord::model::Channel channel;
    channel.id = Id(id);
    channel.type = type;
    channel.guild_id = Id(guild);
    channel.name = "c" + std::to_string(id);
    if (last) channel.last_message_id = Id(last);
    store.channels.emplace(channel.id, std::move(channel));
    store.guilds.at(Id(guild)).channel_ids.push_back(Id(id));
    if (read) store.read_states[Id(id)] = ReadState{Id(*read), 0};
}

// A frame of the navigation views over `view` in the first built-in theme.
inline NavFrame frame_over(const StoreView& view, const ui::Palette& palette, const NavPlugins& plugins,
                           std::optional<Id> guild, std::optional<Id> channel, std::span<const Id> collapsed = {},
                           const std::set<std::uint64_t>* speaking = nullptr) {
    return NavFrame{.view = view,
                    .theme = style::builtin_themes()[0],
                    .palette = palette,
                    .guild = guild,
                    .channel = channel,
                    .collapsed = collapsed,
                    .channel_scroll = {},
                    .density = 1,
                    .now = MonotonicTime{},
                    .pixels_per_point = 1.0f,
                    .bottom_panels = 58.0f,
                    .plugins = plugins,
                    .members_page_shown = false,
                    .speaking = speaking};
}

}  // namespace kestrava::nav::test
