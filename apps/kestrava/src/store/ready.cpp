// READY: the whole account in one payload.

#include <boost/json/value.hpp>

#include <algorithm>

#include "discord/model/quick_readers.hpp"
#include "store/json_read.hpp"
#include "store/services.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

namespace {

// The id of one "merged_members" entry: "user_id", else "user"."id".
std::optional<Id> merged_member_id(const json::value& entry) {
    if (auto id = read_id(member(entry, "user_id"))) return id;
    return read_id(member(entry, "user", "id"));
}

}  // namespace

// One element of READY's "users": read straight into its place in the map when
// it is a plain user object (a user is large), through the model's reader
// otherwise.
void Store::store_ready_user(const json::value& element) {
    if (const auto* object = element.if_object()) {
        if (auto plain = discord::model::PlainUser::of(*object)) {
            auto [slot, inserted] = users.try_emplace(plain->id());
            if (!inserted) slot->second = User{};
            plain->fill(slot->second);
            return;
        }
    }
    if (auto user = read_record<User>(&element)) users.insert_or_assign(user->id, std::move(*user));
}

void Store::apply_ready(const json::value& data) {
    note_change(Domains::all());
    const bool had_user = me.has_value();

    me = read_record<User>(member(data, "user"));
    if (auto locale = as_text(member(data, "user", "locale"))) apply_account_locale(*locale);
    auto session = as_text(member(data, "session_id"));
    session_id = session ? std::optional<std::string>(*session) : std::nullopt;

    if (const auto* ready_users = as_array(member(data, "users"))) {
        users.reserve(users.size() + ready_users->size());
        for (const auto& element : *ready_users) store_ready_user(element);
    }

    guild_ids.clear();
    guilds.clear();
    channels.clear();
    my_roles.clear();
    joined_threads.clear();

    const auto* ready_guilds = as_array(member(data, "guilds"));
    const auto* merged_members = as_array(member(data, "merged_members"));
    if (ready_guilds) {
        guilds.reserve(ready_guilds->size());
        for (std::size_t i = 0; i < ready_guilds->size(); ++i) {
            auto guild_id = apply_guild_create((*ready_guilds)[i]);
            if (!guild_id || !me || !merged_members || i >= merged_members->size()) continue;
            const auto* entries = (*merged_members)[i].if_array();
            if (entries == nullptr) continue;
            for (const auto& entry : *entries) {
                auto member_id = merged_member_id(entry);
                if (member_id && *member_id == me->id) my_roles[*guild_id] = read_id_list(member(entry, "roles"));
            }
        }
    }

    if (const auto* private_channels = as_array(member(data, "private_channels"))) {
        for (const auto& element : *private_channels) apply_private_channel(element);
    }

    // Rail order: guilds in no folder first, then the folders' guilds in order.
    std::vector<Id> folder_ids;
    if (const auto* ready_folders = as_array(member(data, "user_settings", "guild_folders"))) {
        for (const auto& folder : *ready_folders) {
            auto ids = read_id_list(member(folder, "guild_ids"));
            folder_ids.insert(folder_ids.end(), ids.begin(), ids.end());
        }
    } else {
        for (const auto& folder : folders) {
            for (std::uint64_t id : folder.guild_ids) folder_ids.emplace_back(id);
        }
    }
    IdSet in_folders(folder_ids.begin(), folder_ids.end());
    std::vector<Id> order;
    order.reserve(guild_ids.size());
    for (Id id : guild_ids) {
        if (!in_folders.contains(id)) order.push_back(id);
    }
    IdSet placed(order.begin(), order.end());
    for (Id id : folder_ids) {
        if (guilds.contains(id) && placed.insert(id).second) order.push_back(id);
    }
    guild_ids = std::move(order);

    read_ready_states(data);

    muted_guilds.clear();
    muted_channels.clear();
    channel_mute_ends.clear();
    pinned_dms.clear();
    dm_channel_flags.clear();
    if (const auto* settings = member(data, "user_guild_settings")) {
        for (const auto& entry : settings_entries(*settings)) apply_user_guild_settings(entry);
    }

    presences.clear();
    presence_times.clear();
    voice_channel_users.clear();
    user_voice_channels.clear();
    voice_states.clear();
    const auto* other_presences = as_array(member(data, "merged_presences", "friends"));
    if (other_presences == nullptr) other_presences = as_array(member(data, "presences"));
    std::size_t presence_count = other_presences ? other_presences->size() : 0;
    if (ready_guilds) {
        for (const auto& guild : *ready_guilds) {
            if (const auto* guild_presences = as_array(member(guild, "presences"))) presence_count += guild_presences->size();
        }
    }
    presences.reserve(presence_count);
    presence_times.reserve(presence_count);
    if (ready_guilds) {
        for (const auto& guild : *ready_guilds) {
            auto guild_id = read_id(member(guild, "id"));
            if (const auto* voice = as_array(member(guild, "voice_states"))) {
                for (const auto& state : *voice) apply_voice_state(guild_id.has_value(), guild_id.value_or(Id{}), state);
            }
            if (const auto* guild_presences = as_array(member(guild, "presences"))) {
                for (const auto& presence : *guild_presences) apply_presence(presence);
            }
        }
    }
    if (other_presences) {
        for (const auto& presence : *other_presences) apply_presence(presence);
    }

    relationships.clear();
    if (const auto* ready_relationships = as_array(member(data, "relationships"))) {
        for (const auto& element : *ready_relationships) {
            auto relationship = read_record<discord::model::Relationship>(&element);
            if (!relationship) continue;
            if (!relationship->user) {
                if (auto found = users.find(relationship->id); found != users.end()) relationship->user = found->second;
            } else {
                users.insert_or_assign(relationship->user->id, *relationship->user);
            }
            Id id = relationship->id;
            relationships.insert_or_assign(id, std::move(*relationship));
        }
    }

    const auto* sessions = as_array(member(data, "sessions"));
    if (sessions && !sessions->empty()) {
        if (auto first_status = as_text(member(sessions->front(), "status"))) status = std::string(*first_status);
    }
    if (status.empty()) status = "online";
    std::span<const json::value> session_list;
    if (sessions) session_list = {sessions->data(), sessions->size()};
    activities = activities_from_sessions(session_list, session_id, status == "invisible");

    if (had_user) {
        for (auto& [channel_id, list] : messages) list.outdated = true;
    }
}

void Store::read_ready_states(const json::value& data) {
    read_states.clear();
    const auto* states = member(data, "read_state");
    if (states == nullptr) return;
    for (const auto& entry : settings_entries(*states)) {
        auto kind = as_count(member(entry, "read_state_type"));
        if (!kind) kind = as_count(member(entry, "type"));
        if (kind.value_or(0) != 0) continue;
        auto channel_id = read_id(member(entry, "id"));
        if (!channel_id) continue;
        ReadState state;
        if (auto last = read_id(member(entry, "last_message_id")); last && last->value != 0) state.last_message_id = last;
        auto count = as_count(member(entry, "mention_count"));
        if (!count) count = as_count(member(entry, "badge_count"));
        state.mention_count = static_cast<std::uint32_t>(count.value_or(0));
        read_states.insert_or_assign(*channel_id, state);
    }
}

}  // namespace kestrava
