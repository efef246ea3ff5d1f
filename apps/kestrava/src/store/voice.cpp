// Who is in which voice channel or call, with which voice flags.

#include <boost/json/value.hpp>

#include <algorithm>

#include "store/json_read.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

// Folds the user's own switches and the server's into one state, while keeping the server's apart.
// With only self_mute set, muted is true but server_mute and server_restricted stay false.
VoiceFlags VoiceFlags::from_value(const json::value& state) {
    auto flag = [&](std::string_view key) { return is_true(store::member(state, key)); };
    const bool self_mute = flag("self_mute");
    const bool mute = flag("mute");
    const bool self_deaf = flag("self_deaf");
    const bool deaf = flag("deaf");
    return VoiceFlags{
        .muted = self_mute || mute,
        .deafened = self_deaf || deaf,
        .server_restricted = mute || deaf,
        .server_mute = mute,
        .server_deaf = deaf,
        .self_stream = flag("self_stream"),
        .self_video = flag("self_video"),
    };
}

// The empty Id is only a placeholder: apply_voice_state doesn't read it when has_guild is false.
void Store::apply_voice_state_update(const json::value& data) {
    auto guild_id = read_id(member(data, "guild_id"));
    apply_voice_state(guild_id.has_value(), guild_id.value_or(Id{}), data);
}

// Keeps three tables in step: the channel each user is in (user_voice_channels), the occupants of
// each channel (voice_channel_users) and the flags of each pair (voice_states). A state with no
// channel id means that the user left. The member data it may carry is stored last.
void Store::apply_voice_state(bool has_guild, Id guild_id, const json::value& state) {
    auto user_id = read_id(member(state, "user_id"));
    if (!user_id) return;
    note_change(Domain::voice | Domain::members | Domain::users);
    auto channel_id = read_id(member(state, "channel_id"));

    // Part of the key, so one user can have a separate entry in each guild. Outside a guild it
    // comes from the channel if the store knows it, and is otherwise empty.
    std::optional<Id> scope;
    if (has_guild) {
        scope = guild_id;
    } else if (channel_id) {
        if (const Channel* channel = find_channel(*channel_id)) scope = channel->guild_id;
    }

    const VoiceScope where{scope, *user_id};
    if (channel_id) {
        // Inserts on a first join and leaves an existing entry alone. For a move from channel A to
        // B the exchange writes B and hands back A, whose occupant and flags are then removed.
        auto [entry, inserted] = user_voice_channels.try_emplace(where, *channel_id);
        if (!inserted && entry->second != *channel_id) {
            Id previous = std::exchange(entry->second, *channel_id);
            remove_voice_state(previous, *user_id);
        }
        auto& occupants = voice_channel_users[*channel_id];
        // A change of flags arrives as another state for the same channel, so the user may already
        // be listed. Occupants stay in order of arrival.
        if (std::find(occupants.begin(), occupants.end(), *user_id) == occupants.end()) occupants.push_back(*user_id);
        voice_states.insert_or_assign(ChannelUser{*channel_id, *user_id}, VoiceFlags::from_value(state));
    } else if (auto entry = user_voice_channels.find(where); entry != user_voice_channels.end()) {
        // Copied first, because erasing the entry invalidates the iterator.
        Id previous = entry->second;
        user_voice_channels.erase(entry);
        remove_voice_state(previous, *user_id);
    }

    // The voice tables are already up to date here, so returning early loses only the profile
    // data.
    const auto* carried = member(state, "member");
    if (!as_object(carried)) return;
    auto user = read_record<User>(member(carried, "user"));
    // A user without a name is not stored, so it can't replace a fuller record.
    if (!user || user->username.empty()) return;
    if (auto member_guild = read_id(member(state, "guild_id"))) {
        GuildMember record;
        if (auto nick = as_text(member(carried, "nick"))) record.nick = std::string(*nick);
        record.roles = read_id_list(member(carried, "roles"));
        record.display_name_styles = read_record<discord::model::DisplayNameStyle>(member(carried, "display_name_styles"));
        // Replaces the whole member record, with the nick left at its default if none was carried.
        members.insert_or_assign(GuildUser{*member_guild, user->id}, std::move(record));
    }
    // Read before the move below, since argument evaluation order would not guarantee that for an
    // id taken in the same call.
    Id id = user->id;
    users.insert_or_assign(id, std::move(*user));
}

// Clears the occupant and the flags but not user_voice_channels, which the caller has to update
// itself. Does nothing for a pair that isn't stored.
void Store::remove_voice_state(Id channel_id, Id user_id) {
    note_change(Domain::voice);
    if (auto occupants = voice_channel_users.find(channel_id); occupants != voice_channel_users.end()) {
        std::erase(occupants->second, user_id);
        // Empty lists are dropped, so a channel in the map normally has someone in it.
        if (occupants->second.empty()) voice_channel_users.erase(occupants);
    }
    voice_states.erase(ChannelUser{channel_id, user_id});
}

// A pair with no stored state gets default flags, so callers needn't check first.
VoiceFlags Store::voice_flags(Id channel_id, Id user_id) const {
    auto found = voice_states.find(ChannelUser{channel_id, user_id});
    return found == voice_states.end() ? VoiceFlags{} : found->second;
}

// Collects the guild's occupied channels, puts them in display order and sorts their occupants
// into three lists, which therefore follow channel order and then arrival order.
GuildVoiceUsers Store::guild_voice_users(Id guild_id) const {
    std::vector<const Channel*> occupied;
    for (const auto& [channel_id, occupants] : voice_channel_users) {
        if (occupants.empty()) continue;
        const Channel* channel = find_channel(channel_id);
        if (channel && channel->guild_id == guild_id) occupied.push_back(channel);
    }
    // The id settles equal positions, so the result doesn't depend on the map's iteration order.
    std::sort(occupied.begin(), occupied.end(), [](const Channel* a, const Channel* b) {
        return a->position != b->position ? a->position < b->position : a->id < b->id;
    });

    GuildVoiceUsers result;
    for (const Channel* channel : occupied) {
        for (Id user_id : voice_channel_users.at(channel->id)) {
            // Streaming is tested first, so someone streaming in a stage channel is listed under
            // streaming only.
            if (voice_flags(channel->id, user_id).self_stream)
                result.streaming.push_back(user_id);
            else if (channel->type == discord::model::ChannelType::guild_stage_voice)
                result.stage.push_back(user_id);
            else
                result.voice.push_back(user_id);
        }
    }
    return result;
}

// Finds the voice occupants of a guild whose user or member record is still lacking. An unknown
// guild gives an empty list.
std::vector<Id> Store::voice_members_to_fetch(Id guild_id) const {
    std::vector<Id> ids;
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end()) return ids;
    for (Id channel_id : guild->second.channel_ids) {
        auto occupants = voice_channel_users.find(channel_id);
        if (occupants == voice_channel_users.end()) continue;
        for (Id user_id : occupants->second) {
            const GuildUser pair{guild_id, user_id};
            // Both records are needed: a user known from elsewhere but without a member record
            // here is still fetched.
            if (users.contains(user_id) && members.contains(pair)) continue;
            // Already asked for, so repeated calls don't request the same member again.
            if (requested_members.contains(pair)) continue;
            ids.push_back(user_id);
        }
    }
    // unique removes only adjacent duplicates, so the ids must be sorted first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace kestrava
