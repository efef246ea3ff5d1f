/*
 * Builds the sample store and messages that chat tests start from. world() returns a fresh store
 * by value, so a test may change its copy without affecting others. user() and message_at() make
 * further people and messages, and the shared ids tie them to the server and channels in that
 * store.
 */
#pragma once
// A small world for the chat rules: one server with a text channel, a DM,
// people and roles, and messages made to order.

#include <cstdint>
#include <string>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace kestrava::chat::testing {

using discord::model::Id;
using discord::model::Message;
using discord::model::User;

inline constexpr Id kGuild{100};
inline constexpr Id kChannel{200};
inline constexpr Id kDm{300};

inline User user(std::uint64_t id, std::string name) {
    User u;
    u.id = Id(id);
    u.username = std::move(name);
    return u;
}

// A message whose id carries `ms` as its creation time.
inline Message message_at(std::uint64_t ms, const User& author, std::string content = "hi",
                          std::string timestamp = "2026-12-18T10:00:00+00:00") {
    Message m;
    // Discord ids hold the milliseconds above the lowest 22 bits: 1000 gives 1000 * 4194304 + 1 =
    // 4194304001. Two messages made with the same ms share an id, so use different values in one
    // test.
    m.id = Id((ms << 22) | 1);
    m.channel_id = kChannel;
    m.author = author;
    m.content = std::move(content);
    // The timestamp is not derived from ms; a test that reads both must pass a matching pair.
    m.timestamp = std::move(timestamp);
    return m;
}

inline Store world() {
    Store store;
    store.me = user(1, "me");
    discord::model::Guild guild;
    guild.id = kGuild;
    discord::model::Role everyone_role;
    // In Discord the role for everyone has the same id as its server, and this keeps to that.
    everyone_role.id = kGuild;
    everyone_role.name = "everyone";
    discord::model::Role mod_team;
    mod_team.id = Id(50);
    mod_team.name = "mod team";
    guild.roles = {everyone_role, mod_team};
    store.guilds[kGuild] = guild;
    auto channel = [&](Id id, std::string name, discord::model::ChannelType type, std::int32_t position) {
        discord::model::Channel c;
        c.id = id;
        c.guild_id = kGuild;
        c.name = std::move(name);
        c.type = type;
        c.position = position;
        store.channels[id] = c;
    };
    channel(kChannel, "general", discord::model::ChannelType::guild_text, 0);
    channel(Id(201), "lounge", discord::model::ChannelType::guild_voice, 1);
    // The DM is built by hand because the helper above puts its channels in the server.
    discord::model::Channel dm;
    dm.id = kDm;
    dm.type = discord::model::ChannelType::dm;
    dm.recipients = {user(2, "bob")};
    store.channels[kDm] = dm;
    // The signed-in user is not added here, nor to the members below, so looking up id 1 in either
    // map finds nothing.
    for (const auto& u : {user(2, "bob"), user(3, "mod"), user(4, "sam")}) store.users[u.id] = u;
    store.members[GuildUser{kGuild, Id(2)}] = GuildMember{};
    store.members[GuildUser{kGuild, Id(3)}] = GuildMember{};
    // "Sam" differs from the username "sam" by its capital, so a test can tell which of the two
    // was shown.
    store.members[GuildUser{kGuild, Id(4)}] = GuildMember{{}, std::string("Sam"), {}};
    return store;
}

}  // namespace kestrava::chat::testing
