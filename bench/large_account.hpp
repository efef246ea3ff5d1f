/*
 * Builds one synthetic READY payload as a Boost.JSON object and turns it into text, with no
 * randomness, so the same constants give the same bytes. make_ready() fills the top-level lists
 * one after another and ties them together only through ids, which id() renders as strings. Each
 * kind of record takes its ids from its own number range, so related records are found by
 * arithmetic alone. Read states, member lists and settings are filled in the same loops as the
 * channels and guilds they describe.
 */
#pragma once
// READY of a large account, shared by the benchmarks that measure it: 100
// servers, 5,000 channels, 50,000 members with presences and 200 direct
// messages. Header-only: every benchmark is a single source file.

#include <cstdint>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

namespace large_account {

namespace json = boost::json;

// The counts depend on each other. kMembers should stay a multiple of kGuilds, because an integer
// division shares the members out and a remainder would get no presence. It must also be at least
// kGuilds and kDms, because owners and direct-message recipients are the first users.
inline constexpr int kGuilds = 100;
inline constexpr int kChannelsPerGuild = 50;
inline constexpr int kMembers = 50'000;
inline constexpr int kDms = 200;
inline constexpr std::uint64_t kMe = 1;

// The offset gives every id thirteen digits: 1 becomes "1000000000001", and the largest number
// used here, 30'000'000'199, still adds up to thirteen.
inline std::string id(std::uint64_t value) { return std::to_string(1'000'000'000'000ULL + value); }

// The account's own user id as a number, as the per-account cache keys it.
inline constexpr std::uint64_t kAccountId = 1'000'000'000'000ULL + kMe;

inline json::object user_object(std::uint64_t n) {
    json::object user;
    user["id"] = id(n);
    user["username"] = "member_" + std::to_string(n);
    user["global_name"] = "Member " + std::to_string(n);
    user["avatar"] = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
    user["discriminator"] = "0";
    user["public_flags"] = 64;
    return user;
}

inline json::object make_ready() {
    json::object ready;
    // The account is number 1, below the 100 where the other users start, so it stands here and
    // not in the users list.
    json::object me = user_object(kMe);
    me["locale"] = "en-US";
    ready["user"] = me;
    ready["session_id"] = "0123456789abcdef";

    json::array users;
    // User numbers run from 100 to 50'099; owners, presences, recipients and relationships below
    // all pick from this range.
    for (int n = 0; n < kMembers; ++n) users.push_back(user_object(100 + n));
    ready["users"] = std::move(users);

    json::array guilds;
    json::array merged_members;
    json::array read_states;
    json::array settings;
    // Runs on across guilds so that channel ids stay unique: the first channel of guild 1 is
    // 20'000'050.
    std::uint64_t channel_number = 0;
    const int members_per_guild = kMembers / kGuilds;
    for (int g = 0; g < kGuilds; ++g) {
        const std::uint64_t guild = 10'000'000 + g;
        json::object object;
        object["id"] = id(guild);
        json::object properties;
        properties["name"] = "Server " + std::to_string(g);
        properties["icon"] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
        properties["owner_id"] = id(100 + g);
        properties["default_message_notifications"] = 1;
        object["properties"] = std::move(properties);
        json::array roles;
        for (int r = 0; r < 20; ++r) {
            json::object role;
            // Role 0 shares the guild's own id. The others get guild * 100 + r, which keeps two
            // guilds apart only up to 100 roles each.
            role["id"] = r == 0 ? id(guild) : id(guild * 100 + r);
            role["name"] = r == 0 ? "@everyone" : "role " + std::to_string(r);
            role["permissions"] = r == 0 ? "104324673" : "0";
            role["position"] = r;
            role["color"] = r * 1000;
            role["hoist"] = r % 5 == 0;
            roles.push_back(std::move(role));
        }
        object["roles"] = std::move(roles);
        json::array channels;
        for (int c = 0; c < kChannelsPerGuild; ++c) {
            const std::uint64_t channel = 20'000'000 + channel_number++;
            json::object record;
            record["id"] = id(channel);
            // Channels 0, 10, 20, 30 and 40 get type 4 and serve as parents. That test comes
            // first, so channel 0 is not type 2 although 7 divides it.
            record["type"] = c % 10 == 0 ? 4 : (c % 7 == 0 ? 2 : 0);
            record["name"] = "channel-" + std::to_string(c);
            record["position"] = c;
            // Ids are consecutive, so subtracting c % 10 lands on the parent: channel 13 of guild
            // 2 is 20'000'113 and its parent 20'000'110.
            if (c % 10 != 0) record["parent_id"] = id(channel - c % 10);
            record["last_message_id"] = id(channel * 1000);
            record["topic"] = "A topic for this channel";
            json::array overwrites;
            json::object overwrite;
            // Role 3 is one of the two roles the account's own member holds, so the overwrite
            // concerns the account in every channel.
            overwrite["id"] = id(guild * 100 + 3);
            overwrite["type"] = 0;
            overwrite["allow"] = "1024";
            overwrite["deny"] = "0";
            overwrites.push_back(std::move(overwrite));
            record["permission_overwrites"] = std::move(overwrites);
            channels.push_back(std::move(record));

            json::object state;
            state["id"] = id(channel);
            // One below the channel's last message, so every channel has something newer than its
            // read mark.
            state["last_message_id"] = id(channel * 1000 - 1);
            state["mention_count"] = c % 3;
            read_states.push_back(std::move(state));
        }
        object["channels"] = std::move(channels);
        json::array presences;
        for (int m = 0; m < members_per_guild; ++m) {
            json::object presence;
            json::object user;
            // Guild g takes the 500 users from 100 + g * 500, so each user has exactly one
            // presence; the last is 100 + 99 * 500 + 499 = 50'099.
            user["id"] = id(100 + g * members_per_guild + m);
            presence["user"] = std::move(user);
            presence["status"] = m % 3 == 0 ? "online" : (m % 3 == 1 ? "idle" : "dnd");
            json::object client_status;
            // Needs the status set just above: operator[] would insert a null for a missing key.
            client_status["desktop"] = presence["status"];
            presence["client_status"] = std::move(client_status);
            json::array activities;
            if (m % 4 == 0) {
                json::object activity;
                activity["type"] = 0;
                activity["name"] = "A Game";
                activity["application_id"] = id(42);
                activities.push_back(std::move(activity));
            }
            presence["activities"] = std::move(activities);
            presences.push_back(std::move(presence));
        }
        object["presences"] = std::move(presences);
        guilds.push_back(std::move(object));

        // The member record names no guild. Only its list's position in merged_members, equal to
        // the guild's position in guilds, ties them together.
        json::array mine;
        json::object member;
        member["user_id"] = id(kMe);
        member["roles"] = json::array{id(guild * 100 + 3), id(guild * 100 + 4)};
        mine.push_back(std::move(member));
        merged_members.push_back(std::move(mine));

        json::object entry;
        entry["guild_id"] = id(guild);
        entry["muted"] = g % 10 == 0;
        entry["message_notifications"] = 1;
        settings.push_back(std::move(entry));
    }
    ready["guilds"] = std::move(guilds);
    ready["merged_members"] = std::move(merged_members);

    json::array dms;
    for (int d = 0; d < kDms; ++d) {
        json::object dm;
        dm["id"] = id(30'000'000 + d);
        dm["type"] = 1;
        dm["last_message_id"] = id(30'000'000'000ULL + d);
        // Recipients are users 100 to 299, the same ones that get a relationship below.
        dm["recipient_ids"] = json::array{id(100 + d)};
        dms.push_back(std::move(dm));
    }
    ready["private_channels"] = std::move(dms);
    ready["read_state"] = json::object{{"entries", std::move(read_states)}};
    ready["user_guild_settings"] = json::object{{"entries", std::move(settings)}};
    json::array relationships;
    for (int r = 0; r < kDms; ++r) relationships.push_back(json::object{{"id", id(100 + r)}, {"type", 1}});
    ready["relationships"] = std::move(relationships);
    ready["sessions"] = json::array{json::object{{"session_id", "0123456789abcdef"}, {"status", "online"}}};
    return ready;
}

// The READY payload as the gateway sends it: compact JSON text.
inline std::string make_ready_text() { return json::serialize(make_ready()); }

}  // namespace large_account
