// Channels, threads, group recipients, read acknowledgements and typing.

#include <boost/json/value.hpp>

#include <algorithm>

#include "discord/model/user_name.hpp"
#include "store/json_read.hpp"
#include "store/services.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

void Store::upsert_channel(const json::value& value) {
    auto channel = read_record<Channel>(&value);
    if (!channel) return;
    note_change(Domain::guilds);
    if (value.is_object() && as_object(member(value, "member")) && is_thread(channel->type))
        joined_threads.insert(channel->id);
    if (channel->guild_id) {
        if (auto guild = guilds.find(*channel->guild_id); guild != guilds.end()) {
            auto& ids = guild->second.channel_ids;
            if (std::find(ids.begin(), ids.end(), channel->id) == ids.end()) ids.push_back(channel->id);
        }
    }
    Id id = channel->id;
    channels.insert_or_assign(id, std::move(*channel));
}

void Store::apply_thread_list_sync(const json::value& data) {
    note_change(Domain::guilds);
    auto guild_id = read_id(member(data, "guild_id"));
    if (const auto* threads = as_array(member(data, "threads"))) {
        for (const auto& element : *threads) {
            if (guild_id && element.is_object() && !element.get_object().contains("guild_id")) {
                json::value copy(element, json::storage_ptr());  // dispatch data is read-only
                copy.get_object()["guild_id"] = guild_id->to_string();
                upsert_channel(copy);
            } else {
                upsert_channel(element);
            }
        }
    }
    if (const auto* thread_members = as_array(member(data, "members"))) {
        for (const auto& element : *thread_members) {
            if (auto thread_id = read_id(member(element, "id"))) joined_threads.insert(*thread_id);
        }
    }
}

void Store::apply_thread_members_update(const json::value& data) {
    auto thread_id = read_id(member(data, "id"));
    if (!thread_id || !me) return;
    note_change(Domain::guilds);
    if (const auto* added = as_array(member(data, "added_members"))) {
        bool mine = std::any_of(added->begin(), added->end(), [&](const json::value& m) { return has_user_id(me->id, m); });
        if (mine) joined_threads.insert(*thread_id);
    }
    if (const auto* removed = as_array(member(data, "removed_member_ids"))) {
        bool mine = std::any_of(removed->begin(), removed->end(), [&](const json::value& id) {
            auto read = Id::from_value(id);
            return read && *read == me->id;
        });
        if (mine) joined_threads.erase(*thread_id);
    }
}

void Store::apply_recipient_change(const json::value& data, bool add) {
    auto channel_id = read_id(member(data, "channel_id"));
    auto user = read_record<User>(member(data, "user"));
    if (!channel_id || !user) return;
    auto found = channels.find(*channel_id);
    if (found == channels.end()) return;
    note_change(Domain::guilds);
    auto& recipients = found->second.recipients;
    std::erase_if(recipients, [&](const User& r) { return r.id == user->id; });
    if (add && !is_me(user->id)) recipients.push_back(std::move(*user));
}

void Store::apply_message_ack(const json::value& data) {
    auto channel_id = read_id(member(data, "channel_id"));
    if (!channel_id) return;
    note_change(Domain::read_state);
    ReadState& state = read_states[*channel_id];
    auto message_id = read_id(member(data, "message_id"));
    bool manual = is_true(member(data, "manual"));
    if (message_id && !manual && state.last_message_id && *message_id < *state.last_message_id) return;
    if (message_id) state.last_message_id = message_id;
    state.mention_count = static_cast<std::uint32_t>(as_count(member(data, "mention_count")).value_or(0));
}

void Store::apply_typing_start(const json::value& data) {
    auto channel_id = read_id(member(data, "channel_id"));
    auto user_id = read_id(member(data, "user_id"));
    if (!channel_id || !user_id || is_me(*user_id)) return;

    auto typing_name = [&]() -> std::string {
        if (auto nick = as_text(member(data, "member", "nick"))) return std::string(*nick);
        if (const auto* channel = find_channel(*channel_id); channel && is_private(channel->type)) {
            auto friendship = relationships.find(*user_id);
            if (friendship != relationships.end() && friendship->second.nickname && !friendship->second.nickname->empty())
                return *friendship->second.nickname;
        }
        const auto* member_user = member(member(data, "member"), "user");
        if (auto global = as_text(member(member_user, "global_name"))) return std::string(*global);
        if (auto username = as_text(member(member_user, "username"))) return std::string(*username);
        if (auto user = users.find(*user_id); user != users.end()) {
            return discord::model::display_name(user->second);
        }
        return tr("Someone");
    };

    note_change(Domain::typing);
    auto& entries = typing[*channel_id];
    std::erase_if(entries, [&](const TypingEntry& e) { return e.user_id == *user_id; });
    entries.push_back(TypingEntry{typing_name(), clocks.monotonic(), *user_id});
}

void Store::clear_typing(Id channel_id, Id user_id) {
    if (auto found = typing.find(channel_id); found != typing.end() && !found->second.empty()) {
        note_change(Domain::typing);
        std::erase_if(found->second, [&](const TypingEntry& e) { return e.user_id == user_id; });
    }
}

}  // namespace kestrava
