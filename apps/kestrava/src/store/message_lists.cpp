// Per-channel message lists: live messages, pages of history, lookup,
// deletion, eviction of lists nobody looks at, and removal of a channel.

#include <boost/json/value.hpp>

#include <algorithm>

#include "store/store.hpp"

namespace kestrava {

namespace {

using discord::model::Message;

constexpr std::size_t kTrimTarget = 300;
constexpr std::size_t kFullPage = 50;

bool has_local_state(const Message& message) { return message.pending || message.failed; }

// The first message whose id is not below `id`.
std::vector<Message>::iterator lower_bound_id(std::vector<Message>& list, Id id) {
    return std::lower_bound(list.begin(), list.end(), id, [](const Message& m, Id wanted) { return m.id < wanted; });
}

// The message with `id` replaced, or `message` inserted at its place.
// Returns the stored message that was replaced, when there was one.
std::optional<Message> insert_sorted(std::vector<Message>& list, Message message) {
    auto at = lower_bound_id(list, message.id);
    if (at != list.end() && at->id == message.id) return std::exchange(*at, std::move(message));
    list.insert(at, std::move(message));
    return std::nullopt;
}

void take_thread(Store& store, Message& message) {
    if (!message.thread) return;
    Id id = message.thread->id;
    store.channels.insert_or_assign(id, std::move(*message.thread));
    message.thread.reset();
}

}  // namespace

bool Store::push_message(Message message) {
    auto found = messages.find(message.channel_id);
    if (found == messages.end() || !found->second.loaded) return false;
    MessageList& list = found->second;
    note_messages_change(message.channel_id);
    note_change(Domain::users | (message.thread ? Domains(Domain::guilds) : Domains()));

    take_thread(*this, message);
    users.insert_or_assign(message.author.id, message.author);
    if (auto nonce = message.nonce_string()) {
        std::erase_if(list.messages, [&](const Message& m) { return m.pending && m.nonce_string() == nonce; });
    }
    insert_sorted(list.messages, std::move(message));

    std::size_t count = list.messages.size();
    if (count > kTrimTarget) {
        std::uint64_t day_start = clocks.start_of_day_id ? clocks.start_of_day_id() : 0;
        auto today = lower_bound_id(list.messages, Id(day_start));
        std::size_t before_today = static_cast<std::size_t>(today - list.messages.begin());
        std::size_t drop = std::min(before_today, count - kTrimTarget);
        // Even today's messages go beyond the budget, oldest first.
        if (count - drop > store_budget::max_messages_per_list) drop = count - store_budget::max_messages_per_list;
        if (drop > 0) {
            list.messages.erase(list.messages.begin(), list.messages.begin() + static_cast<std::ptrdiff_t>(drop));
            list.has_more = true;
        }
    }
    return true;
}

void Store::apply_message_page(Id channel_id, std::optional<Id> before, std::vector<Message> page) {
    note_messages_change(channel_id);
    note_change(Domain::users | Domain::guilds);
    for (auto& message : page) {
        users.insert_or_assign(message.author.id, message.author);
        take_thread(*this, message);
    }

    MessageList& list = messages[channel_id];
    const bool full = page.size() >= kFullPage;
    if (before) {
        list.has_more = full;
    } else if (list.refresh_pending || list.outdated) {
        // What was loaded may have changed or missed posts since: the page replaces it.
        std::erase_if(list.messages, [](const Message& m) { return !m.pending; });
        list.refresh_pending = false;
        list.loaded = false;
        list.has_more = full;
    } else if (!list.loaded) {
        list.has_more = full;
    }
    if (!before) list.from_cache = false;
    list.loaded = true;
    list.loading = false;
    list.outdated = false;
    list.load_error.reset();

    for (auto& message : page) {
        auto at = lower_bound_id(list.messages, message.id);
        if (at != list.messages.end() && at->id == message.id) {
            message.pending = at->pending;
            message.failed = at->failed;
            *at = std::move(message);
        } else {
            list.messages.insert(at, std::move(message));
        }
    }
}

std::vector<Id> Store::members_to_fetch(Id guild_id, std::span<const Message> page) const {
    std::vector<Id> ids;
    for (const auto& message : page) {
        if (message.member || message.author.bot) continue;
        if (!members.contains(GuildUser{guild_id, message.author.id})) ids.push_back(message.author.id);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::erase_if(ids, [&](Id id) { return requested_members.contains(GuildUser{guild_id, id}); });
    return ids;
}

const Store::Message* Store::message(Id channel_id, Id message_id) const {
    auto found = messages.find(channel_id);
    if (found == messages.end()) return nullptr;
    const auto& list = found->second.messages;
    auto at = std::lower_bound(list.begin(), list.end(), message_id,
                               [](const Message& m, Id wanted) { return m.id < wanted; });
    return at != list.end() && at->id == message_id ? &*at : nullptr;
}

Store::Message* Store::message(Id channel_id, Id message_id) {
    note_messages_change(channel_id);
    return const_cast<Message*>(std::as_const(*this).message(channel_id, message_id));
}

void Store::remove_message(Id channel_id, Id message_id) {
    if (auto found = messages.find(channel_id); found != messages.end()) {
        note_messages_change(channel_id);
        std::erase_if(found->second.messages, [&](const Message& m) { return m.id == message_id; });
    }
}

void Store::open_message_list(Id channel_id) {
    const MonotonicTime now = clocks.monotonic();
    note_messages_change(channel_id);
    messages[channel_id].last_opened = now;
    if (messages.size() <= store_budget::open_message_lists) return;

    struct Candidate {
        MonotonicTime time;
        Id channel;
        bool local_state;
    };
    std::vector<Candidate> candidates;
    for (const auto& [id, list] : messages) {
        if (id == channel_id || list.loading) continue;
        bool local = std::any_of(list.messages.begin(), list.messages.end(), has_local_state);
        candidates.push_back({list.last_opened.value_or(now), id, local});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.time != b.time ? a.time < b.time : a.channel < b.channel;
    });

    for (const auto& candidate : candidates) {
        if (messages.size() <= store_budget::open_message_lists) return;
        if (candidate.local_state) continue;
        note_messages_change(candidate.channel);
        messages.erase(candidate.channel);
    }

    // Lists that must stay because of unsent or failed messages keep only
    // those beyond the bound; their history is fetched again when opened.
    std::size_t excess = messages.size() - store_budget::open_message_lists;
    for (const auto& candidate : candidates) {
        if (excess == 0) break;
        if (!candidate.local_state) continue;
        MessageList& list = messages.at(candidate.channel);
        note_messages_change(candidate.channel);
        std::erase_if(list.messages, [](const Message& m) { return !has_local_state(m); });
        list.outdated = true;
        list.has_more = true;
        --excess;
    }
}

void Store::remove_channel(Id channel_id) {
    note_messages_change(channel_id);
    note_change(Domain::guilds | Domain::read_state | Domain::settings | Domain::typing | Domain::voice);
    if (auto found = channels.find(channel_id); found != channels.end()) {
        std::optional<Id> guild_id = found->second.guild_id;
        channels.erase(found);
        if (guild_id) {
            if (auto guild = guilds.find(*guild_id); guild != guilds.end())
                std::erase(guild->second.channel_ids, channel_id);
        }
    }
    messages.erase(channel_id);
    joined_threads.erase(channel_id);
    pinned_dms.erase(channel_id);
    dm_channel_flags.erase(channel_id);
    read_states.erase(channel_id);
    typing.erase(channel_id);
    voice_channel_users.erase(channel_id);
    boost::unordered::erase_if(user_voice_channels, [&](const auto& entry) { return entry.second == channel_id; });
    boost::unordered::erase_if(voice_states, [&](const auto& entry) { return entry.first.channel_id == channel_id; });
}

}  // namespace kestrava
