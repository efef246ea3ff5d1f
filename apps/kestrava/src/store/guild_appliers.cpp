// Whole guilds, private channels, guild members, passive updates and presences.

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>

#include "discord/model/quick_readers.hpp"
#include "store/json_read.hpp"
#include "store/store.hpp"
#include "util/log.hpp"

namespace kestrava {

using namespace store;
using discord::model::Activity;

// Takes guild, private channel, member, passive update and presence data from the gateway into the
// store's maps, and builds the list of one's own activities from the sessions. An applier first
// reads the id or record it cannot do without and returns with the store unchanged if that fails;
// then it notes the changed domains and writes. Channels live in one shared map, and a guild holds
// just their ids. Passive updates send their members through apply_member_upsert, and the presence
// readers serve both the stored presences and Presence::from_value. Activities go through a quick
// reader first and the model's reader when that declines.
std::optional<Id> Store::apply_guild_create(const json::value& value) {
    auto guild_id = read_id(member(value, "id"));
    if (!guild_id) return std::nullopt;
    note_change(Domain::guilds | Domain::settings);

    // A value the reader rejects starts from an empty Guild, so the properties and threads below
    // are still taken.
    Guild guild = read_record<Guild>(&value).value_or(Guild{});
    guild.apply_extras(value);

    auto default_level = as_count(member(value, "default_message_notifications"));
    if (!default_level) default_level = as_count(member(value, "properties", "default_message_notifications"));
    if (default_level) guild_default_notify_levels[*guild_id] = static_cast<std::uint8_t>(*default_level);

    if (const auto* properties = member(value, "properties"); properties && properties->is_object()) {
        if (auto name = as_text(member(properties, "name"))) guild.name = std::string(*name);
        auto icon = as_text(member(properties, "icon"));
        // Icon and owner are overwritten even when missing, which clears them, while a missing
        // name keeps the one read above.
        guild.icon = icon ? std::optional<std::string>(*icon) : std::nullopt;
        guild.owner_id = read_id(member(properties, "owner_id"));
        guild.apply_extras(*properties);
    }

    // A nameless unavailable guild ends here, before channels, threads and the guild record are
    // written, so a full record from earlier is not replaced by a stub.
    if (guild.unavailable && guild.name.empty()) return std::nullopt;

    std::vector<Id> channel_ids;
    auto listed = std::move(guild.channels);
    guild.channels.clear();
    channel_ids.reserve(listed.size());
    for (auto& channel : listed) {
        // Set from the enclosing guild, whatever the channel's own data held; channel_tree and
        // private_channels go by this field.
        channel.guild_id = *guild_id;
        channel_ids.push_back(channel.id);
        Id id = channel.id;
        channels.insert_or_assign(id, std::move(channel));
    }

    if (const auto* threads = as_array(member(value, "threads"))) {
        for (const auto& element : *threads) {
            auto thread = read_record<Channel>(&element);
            if (!thread) continue;
            thread->guild_id = *guild_id;
            if (as_object(member(element, "member"))) joined_threads.insert(thread->id);
            channel_ids.push_back(thread->id);
            Id id = thread->id;
            channels.insert_or_assign(id, std::move(*thread));
        }
    }

    if (me) {
        if (const auto* guild_members = as_array(member(value, "members"))) {
            for (const auto& element : *guild_members) {
                auto user_id = read_id(member(element, "user", "id"));
                if (!user_id) user_id = read_id(member(element, "user_id"));
                if (user_id && *user_id == me->id) my_roles[*guild_id] = read_id_list(member(element, "roles"));
            }
        }
    }

    guild.channel_ids = std::move(channel_ids);
    guilds.insert_or_assign(*guild_id, std::move(guild));
    // A new guild goes to the front and a known one keeps its place: with 5, 9 held, guild 7 gives
    // 7, 5, 9 and guild 9 changes nothing.
    if (std::find(guild_ids.begin(), guild_ids.end(), *guild_id) == guild_ids.end())
        guild_ids.insert(guild_ids.begin(), *guild_id);
    return guild_id;
}

void Store::apply_private_channel(const json::value& value) {
    auto channel = read_record<Channel>(&value);
    if (!channel) return;
    note_change(Domain::guilds);
    // With ids alone, people come from the stored users, and an id not stored yet is left out, so
    // users must be in before the private channels.
    if (channel->recipients.empty()) {
        for (Id user_id : read_id_list(member(value, "recipient_ids"))) {
            if (auto found = users.find(user_id); found != users.end()) channel->recipients.push_back(found->second);
        }
    } else {
        // People known only from a conversation that lists them whole (a READY
        // without "users"): its row and header show them as persons. A stored
        // user is kept as it is.
        for (const auto& recipient : channel->recipients)
            if (users.try_emplace(recipient.id, recipient).second) note_change(Domain::users);
    }
    Id id = channel->id;
    channels.insert_or_assign(id, std::move(*channel));
}

namespace {

// Built from this value alone. apply_member_upsert then replaces the whole record, so a nick or
// role list missing here is gone from the store as well.
GuildMember member_from_value(const json::value& value) {
    GuildMember result;
    if (auto nick = as_text(member(value, "nick"))) result.nick = std::string(*nick);
    result.roles = read_id_list(member(value, "roles"));
    result.display_name_styles = read_record<discord::model::DisplayNameStyle>(member(value, "display_name_styles"));
    return result;
}

}  // namespace

void Store::apply_member_upsert(Id guild_id, const json::value& value) {
    auto user_id = read_id(member(value, "user", "id"));
    if (!user_id) user_id = read_id(member(value, "user_id"));
    if (!user_id) return;
    note_change(Domain::members);
    members.insert_or_assign(GuildUser{guild_id, *user_id}, member_from_value(value));
}

void Store::apply_passive_update(const json::value& data) {
    auto guild_id = read_id(member(data, "guild_id"));
    if (!guild_id) return;
    note_change(Domain::guilds | Domain::members | Domain::users | Domain::voice);

    if (const auto* updated = as_array(member(data, "updated_channels"))) {
        for (const auto& element : *updated) {
            auto channel_id = read_id(member(element, "id"));
            auto last_message_id = read_id(member(element, "last_message_id"));
            // An entry without a last message is skipped, so it cannot wipe the id already held.
            if (!channel_id || !last_message_id) continue;
            if (auto found = channels.find(*channel_id); found != channels.end())
                found->second.last_message_id = *last_message_id;
        }
    }
    if (const auto* updated = as_array(member(data, "updated_members"))) {
        for (const auto& element : *updated) {
            apply_member_upsert(*guild_id, element);
            if (auto user = read_record<User>(member(element, "user"))) {
                Id id = user->id;
                users.try_emplace(id, std::move(*user));
            }
        }
    }
    if (const auto* updated = as_array(member(data, "updated_voice_states"))) {
        for (const auto& element : *updated) apply_voice_state(true, *guild_id, element);
    }
    for (Id user_id : read_id_list(member(data, "removed_voice_states"))) {
        auto found = user_voice_channels.find(VoiceScope{*guild_id, user_id});
        if (found == user_voice_channels.end()) continue;
        // Copied before the erase, which invalidates the iterator.
        Id channel_id = found->second;
        user_voice_channels.erase(found);
        remove_voice_state(channel_id, user_id);
    }
}

namespace {

// Presences come by the ten thousand: the plain form skips the model's reader.
// `out` is a default status.
void read_client_status(const json::value* value, discord::model::ClientStatus& out) {
    // When the plain reader declines, the model's reader takes the same value and, if it succeeds,
    // replaces `out` whole, including anything the first attempt wrote.
    if (const auto* object = as_object(value); object && discord::model::read_plain_client_status(*object, out)) return;
    if (auto status = read_record<discord::model::ClientStatus>(value)) out = std::move(*status);
}

std::optional<Id> presence_user_id(const json::value& value) {
    auto user_id = read_id(member(value, "user", "id"));
    if (!user_id) user_id = read_id(member(value, "user_id"));
    return user_id;
}

std::vector<Activity> presence_activities(const json::value& value) {
    const auto* activities = member(value, "activities");
    return activities && activities->is_array() ? read_activities(*activities) : std::vector<Activity>{};
}

// Everything of a presence but its activities, into a default presence.
void read_presence_statuses(const json::value& value, Presence& presence) {
    auto status = as_text(member(value, "status"));
    if (status) presence.status.assign(status->data(), status->size());
    else presence.status = "offline";
    read_client_status(member(value, "client_status"), presence.client_status);
}

}  // namespace

std::optional<std::pair<Id, Presence>> Presence::from_value(const json::value& value) {
    auto user_id = presence_user_id(value);
    if (!user_id) return std::nullopt;
    Presence presence;
    presence.activities = presence_activities(value);
    read_presence_statuses(value, presence);
    return std::pair{*user_id, std::move(presence)};
}

void Store::apply_presence(const json::value& value) {
    auto user_id = presence_user_id(value);
    if (!user_id) return;
    // Read before anything can stop: reading logs the activities it skips.
    auto activities = presence_activities(value);
    if (is_me(*user_id)) return;
    note_change(Domain::presences);

    auto processed_at = as_count(member(value, "processed_at_timestamp"));
    auto [time, first] = presence_times.try_emplace(*user_id, 0);
    if (processed_at) {
        // A presence must be newer than the last one: with 500 stored, 500 and 400 are dropped and
        // 501 goes on. A first one passes at any time, even 0, and one without a timestamp passes
        // and leaves the stored time alone.
        if (!first && *processed_at <= time->second) return;
        time->second = *processed_at;
    }
    // Built in its place in the map: READY brings presences by the ten thousand.
    auto [slot, inserted] = presences.try_emplace(*user_id);
    // A reused entry is reset because the status reader expects a default presence and could leave
    // old values where a field is missing.
    if (!inserted) slot->second = Presence{};
    read_presence_statuses(value, slot->second);
    slot->second.activities = std::move(activities);
}

namespace store {

namespace {

// An activity through the model's reader; one it rejects is logged and skipped.
std::optional<Activity> model_activity(const json::value& value) {
    // Starts as the error that stands if the value is neither an object nor an array, so the log
    // below has a reason in that case too.
    discord::model::ReadResult<Activity> read = std::unexpected(discord::model::ReadError{"invalid type", std::nullopt});
    if (value.is_object() || value.is_array()) read = Activity::deserialize_value_ref(value);
    if (read) return std::move(*read);
    static const auto log = util::log::logger("kestrava::store");
    // Serialising the whole activity costs time, so it is done only when the line will be written.
    if (log->should_log(util::log::Level::debug))
        log->debug("skipped activity ({}): {}", read.error().text(), json::serialize(value));
    return std::nullopt;
}

}  // namespace

std::optional<Activity> read_activity(const json::value& value) {
    if (const auto* object = value.if_object()) {
        std::optional<Activity> plain(std::in_place);
        // A declined attempt may have filled `plain` in part; it is thrown away and the model's
        // reader starts afresh.
        if (discord::model::read_plain_activity(*object, *plain)) return plain;
    }
    return model_activity(value);
}

// Keeps the array's order but may return fewer elements, as rejected ones are skipped. A value
// that is not an array gives an empty list.
std::vector<Activity> read_activities(const json::value& array) {
    std::vector<Activity> result;
    const auto* elements = array.if_array();
    if (elements == nullptr) return result;
    result.reserve(elements->size());
    for (const auto& element : *elements) {
        if (auto activity = read_activity(element)) result.push_back(std::move(*activity));
    }
    return result;
}

namespace {

// Lower comes first in the list built from sessions; types without a case of their own share the
// last place.
int activity_priority(discord::model::ActivityType type) {
    using discord::model::ActivityType;
    switch (type) {
    case ActivityType::custom_status: return 0;
    case ActivityType::competing: return 1;
    case ActivityType::streaming: return 2;
    case ActivityType::playing: return 3;
    default: return 4;
    }
}

bool same_activity(const Activity& a, const Activity& b) {
    return a.application_id == b.application_id && a.type == b.type && a.name == b.name;
}

}  // namespace

std::vector<Activity> activities_from_sessions(std::span<const json::value> sessions,
                                               const std::optional<std::string>& my_session_id, bool invisible) {
    const json::value* own = nullptr;
    const json::value* other = nullptr;
    for (const auto& session : sessions) {
        auto session_id = as_text(member(session, "session_id"));
        // Without a session id of one's own nothing is `mine`: `own` stays null and the first
        // active session that has an id becomes `other`.
        bool mine = my_session_id && session_id && *session_id == *my_session_id;
        if (my_session_id && mine && own == nullptr) own = &session;
        bool other_candidate = my_session_id ? !mine : session_id.has_value();
        if (other == nullptr && other_candidate && is_true(member(session, "active"))) other = &session;
    }

    std::vector<Activity> list;
    if (own && !invisible) {
        if (const auto* activities = member(*own, "activities"); activities && activities->is_array())
            list = read_activities(*activities);
    }
    if (other) {
        if (const auto* activities = member(*other, "activities"); activities && activities->is_array()) {
            for (auto& activity : read_activities(*activities)) {
                // A custom status is taken from the own session and not from another.
                if (!is_custom_status(activity.type)) list.push_back(std::move(activity));
            }
        }
    }
    // The sort must be stable: own entries were added first, so among equals they stay ahead and
    // win the duplicate check below.
    std::stable_sort(list.begin(), list.end(), [](const Activity& a, const Activity& b) {
        return activity_priority(a.type) < activity_priority(b.type);
    });

    std::vector<Activity> kept;
    // At most one playing activity is kept. Own playing A and custom status with other playing A,
    // playing B and streaming C sort to custom, C, A, A, B and leave custom, C, A.
    bool playing_kept = false;
    for (auto& activity : list) {
        bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const Activity& k) { return same_activity(k, activity); });
        if (duplicate) continue;
        if (activity.type == discord::model::ActivityType::playing) {
            if (playing_kept) continue;
            playing_kept = true;
        }
        kept.push_back(std::move(activity));
    }
    return kept;
}

}  // namespace store
}  // namespace kestrava
