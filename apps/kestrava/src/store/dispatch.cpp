// Which applier takes which gateway dispatch.

#include "store/dispatch.hpp"

#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <utility>

#include "store/json_read.hpp"

namespace kestrava::store {

namespace {

using discord::model::Message;

// Routes a gateway dispatch to the code that applies it. apply_dispatch looks the event name up in
// the handler table, packs the store, name, data, hook and outcome into one Dispatch and calls the
// handler, which changes the store and fills in the parts of the outcome it has to report. Events
// that map straight onto one store operation use the small templates; the written-out handlers
// pick out ids, combine several operations or report back. Dispatch holds references, so it must
// not outlive the apply_dispatch call that made it.
struct Dispatch {
    Store& store;
    std::string_view name;
    const json::value& data;
    const MessageCreateHook& on_message_create;
    DispatchOutcome& outcome;
};

using Handler = void (*)(Dispatch&);

// The member object of a MESSAGE_CREATE, given the message's author as its user.
void upsert_message_member(Store& store, const json::value& data) {
    const auto* member_object = as_object(member(data, "member"));
    auto guild_id = read_id(member(data, "guild_id"));
    if (member_object == nullptr || !guild_id) return;
    json::object with_user(*member_object, json::storage_ptr());  // dispatch data is read-only
    // The author wins over a user already in the member object. Without an author that user is
    // erased, which leaves apply_member_upsert the object's "user_id" to go by, and nothing is
    // stored if that is missing too.
    if (const auto* author = member(data, "author")) with_user["user"] = *author;
    else with_user.erase("user");
    store.apply_member_upsert(*guild_id, json::value(std::move(with_user)));
}

void message_create(Dispatch& d) {
    Store& store = d.store;
    // Done before the message is read, so the member is stored even when the message itself is
    // rejected.
    upsert_message_member(store, d.data);
    auto message = read_record<Message>(&d.data);
    if (!message) return;
    // Calling an empty std::function would throw. The hook may change the message, and the flags,
    // mentions, notification and stored copy below all follow what it leaves.
    if (d.on_message_create) d.on_message_create(*message);

    // Both rules are asked before the message is stored or the channel marked read, so they judge
    // the store as it was before this message went in.
    DispatchOutcome::CreatedMessage created{
        .channel_id = message->channel_id,
        .message_id = message->id,
        .mentions_me = store.mentions_me(*message),
        .notify = store.should_notify(*message),
        .stored = false,
        .notified = std::nullopt,
    };
    // An ephemeral message does not notify or become the channel's last message, but it is still
    // pushed to the list and can count as a mention.
    const bool ephemeral = (message->flags & ephemeral_message_flag) != 0;
    if (ephemeral) created.notify = false;
    // Copied here because push_message takes the message by move further down.
    if (created.notify) created.notified = *message;

    if (!ephemeral) {
        if (auto channel = store.channels.find(message->channel_id); channel != store.channels.end()) {
            store.note_change(Domain::guilds);
            channel->second.last_message_id = message->id;
        }
    }
    // Kept aside, like created.channel_id, as the message must not be read after the move.
    const Id author_id = message->author.id;
    store.clear_typing(message->channel_id, author_id);
    created.stored = store.push_message(std::move(*message));
    // Writing in a channel counts as reading it, so a message of one's own that mentions oneself
    // adds nothing to the mention count.
    if (store.is_me(author_id)) {
        store.mark_channel_read(created.channel_id);
    } else if (created.mentions_me) {
        store.note_change(Domain::read_state);
        store.read_states[created.channel_id].mention_count += 1;
    }
    d.outcome.created = created;
}

void message_update(Dispatch& d) {
    auto channel_id = read_id(member(d.data, "channel_id"));
    auto message_id = read_id(member(d.data, "id"));
    if (!channel_id || !message_id) return;
    // The partial data goes onto the stored message in place; an edit to a message the store does
    // not hold is dropped.
    if (Message* stored = d.store.message(*channel_id, *message_id)) stored->apply_partial(d.data);
}

void message_delete(Dispatch& d) {
    auto channel_id = read_id(member(d.data, "channel_id"));
    auto message_id = read_id(member(d.data, "id"));
    if (channel_id && message_id) d.store.remove_message(*channel_id, *message_id);
}

void message_delete_bulk(Dispatch& d) {
    auto channel_id = read_id(member(d.data, "channel_id"));
    if (!channel_id) return;
    for (Id id : read_id_list(member(d.data, "ids"))) d.store.remove_message(*channel_id, id);
}

void channel_delete(Dispatch& d) {
    auto channel_id = read_id(member(d.data, "id"));
    if (!channel_id) return;
    d.store.remove_channel(*channel_id);
    // Reported whether or not the store held the channel, so a view still on it can be left.
    d.outcome.deleted_channel = channel_id;
}

void guild_delete(Dispatch& d) {
    // An outage sends the same event for a guild that still exists: it stays in the store and no
    // deletion is reported.
    if (is_true(member(d.data, "unavailable"))) return;
    auto guild_id = read_id(member(d.data, "id"));
    if (!guild_id) return;
    d.store.apply_guild_delete(*guild_id);
    d.outcome.deleted_guild = guild_id;
}

void guild_member_update(Dispatch& d) {
    if (auto guild_id = read_id(member(d.data, "guild_id"))) d.store.apply_member_upsert(*guild_id, d.data);
    d.store.apply_my_member_roles(d.data);
}

void thread_member_update(Dispatch& d) {
    if (auto thread_id = read_id(member(d.data, "id"))) {
        d.store.note_change(Domain::guilds);
        d.store.joined_threads.insert(*thread_id);
    }
}

// The store's part of READY_SUPPLEMENTAL: "merged_members" and "voice_states"
// per guild (paired by position with "guilds"), the lazily sent private
// channels, then the guilds' presences and the friends' presences.
void ready_supplemental(Dispatch& d) {
    Store& store = d.store;
    const auto* guilds = as_array(member(d.data, "guilds"));
    const auto* merged_members = as_array(member(d.data, "merged_members"));
    if (guilds) {
        for (std::size_t i = 0; i < guilds->size(); ++i) {
            auto guild_id = read_id(member((*guilds)[i], "id"));
            // The index still advances past a guild without an id, which keeps the pairing: with a
            // bad entry at 1, the guild at 2 still takes merged_members[2].
            if (!guild_id) continue;
            if (merged_members && i < merged_members->size()) {
                if (const auto* members = (*merged_members)[i].if_array()) {
                    for (const auto& entry : *members) store.apply_member_upsert(*guild_id, entry);
                }
            }
            if (const auto* voice_states = as_array(member((*guilds)[i], "voice_states"))) {
                for (const auto& state : *voice_states) store.apply_voice_state(true, *guild_id, state);
            }
        }
    }
    if (const auto* channels = as_array(member(d.data, "lazy_private_channels"))) {
        for (const auto& channel : *channels) store.apply_private_channel(channel);
    }
    if (const auto* guild_presences = as_array(member(d.data, "merged_presences", "guilds"))) {
        for (const auto& list : *guild_presences) {
            if (const auto* presences = list.if_array()) {
                for (const auto& presence : *presences) store.apply_presence_update(presence);
            }
        }
    }
    if (const auto* friends = as_array(member(d.data, "merged_presences", "friends"))) {
        for (const auto& presence : *friends) store.apply_presence_update(presence);
    }
}

// A handler that hands the data to one store operation.
template <auto Operation>
void with_data(Dispatch& d) {
    (d.store.*Operation)(d.data);
}

// For operations shared by several events, which tell them apart by the name.
template <auto Operation>
void with_name(Dispatch& d) {
    (d.store.*Operation)(d.name, d.data);
}

// One operation serves two opposite events, with the direction fixed at compile time:
// CHANNEL_RECIPIENT_ADD passes true and CHANNEL_RECIPIENT_REMOVE false.
template <bool Flag, auto Operation>
void with_flag(Dispatch& d) {
    (d.store.*Operation)(d.data, Flag);
}

// Written out since apply_poll_vote takes its flag before the data, while with_flag passes it
// after.
void poll_vote_add(Dispatch& d) { d.store.apply_poll_vote(true, d.data); }
void poll_vote_remove(Dispatch& d) { d.store.apply_poll_vote(false, d.data); }
void guild_create(Dispatch& d) { d.store.apply_guild_create(d.data); }
// Pins live with the service; the store keeps no pin list to change.
void nothing_to_store(Dispatch&) {}

// Searched from the top for an exact match, so a name listed twice would reach its first handler
// alone. An event that needs no change still needs a row, as CHANNEL_PINS_UPDATE has, to be
// reported as known.
constexpr auto kHandlers = std::to_array<std::pair<std::string_view, Handler>>({
    {"READY", with_data<&Store::apply_ready>},
    {"READY_SUPPLEMENTAL", ready_supplemental},
    {"GUILD_CREATE", guild_create},
    {"GUILD_UPDATE", with_data<&Store::apply_guild_update>},
    {"GUILD_DELETE", guild_delete},
    {"GUILD_ROLE_CREATE", with_data<&Store::apply_role_upsert>},
    {"GUILD_ROLE_UPDATE", with_data<&Store::apply_role_upsert>},
    {"GUILD_ROLE_DELETE", with_data<&Store::apply_role_delete>},
    {"GUILD_EMOJIS_UPDATE", with_data<&Store::apply_emojis_update>},
    {"GUILD_STICKERS_UPDATE", with_data<&Store::apply_stickers_update>},
    {"GUILD_MEMBER_UPDATE", guild_member_update},
    {"GUILD_MEMBER_LIST_UPDATE", with_data<&Store::apply_member_list_update>},
    {"PASSIVE_UPDATE_V1", with_data<&Store::apply_passive_update>},
    {"PRESENCE_UPDATE", with_data<&Store::apply_presence_update>},
    {"RELATIONSHIP_ADD", with_data<&Store::apply_relationship_upsert>},
    {"RELATIONSHIP_UPDATE", with_data<&Store::apply_relationship_upsert>},
    {"RELATIONSHIP_REMOVE", with_data<&Store::apply_relationship_remove>},
    {"SESSIONS_REPLACE", with_data<&Store::apply_sessions_replace>},
    {"CHANNEL_CREATE", with_data<&Store::upsert_channel>},
    {"CHANNEL_UPDATE", with_data<&Store::upsert_channel>},
    {"THREAD_CREATE", with_data<&Store::upsert_channel>},
    {"THREAD_UPDATE", with_data<&Store::upsert_channel>},
    {"CHANNEL_DELETE", channel_delete},
    {"THREAD_DELETE", channel_delete},
    {"THREAD_LIST_SYNC", with_data<&Store::apply_thread_list_sync>},
    {"THREAD_MEMBERS_UPDATE", with_data<&Store::apply_thread_members_update>},
    {"THREAD_MEMBER_UPDATE", thread_member_update},
    {"CHANNEL_RECIPIENT_ADD", with_flag<true, &Store::apply_recipient_change>},
    {"CHANNEL_RECIPIENT_REMOVE", with_flag<false, &Store::apply_recipient_change>},
    {"CHANNEL_PINS_UPDATE", nothing_to_store},
    {"MESSAGE_CREATE", message_create},
    {"MESSAGE_UPDATE", message_update},
    {"MESSAGE_DELETE", message_delete},
    {"MESSAGE_DELETE_BULK", message_delete_bulk},
    {"MESSAGE_ACK", with_data<&Store::apply_message_ack>},
    {"TYPING_START", with_data<&Store::apply_typing_start>},
    {"VOICE_STATE_UPDATE", with_data<&Store::apply_voice_state_update>},
    {"USER_GUILD_SETTINGS_UPDATE", with_data<&Store::apply_user_guild_settings>},
    {"MESSAGE_REACTION_ADD", with_name<&Store::apply_reaction>},
    {"MESSAGE_REACTION_REMOVE", with_name<&Store::apply_reaction>},
    {"MESSAGE_REACTION_REMOVE_ALL", with_name<&Store::apply_reaction>},
    {"MESSAGE_REACTION_REMOVE_EMOJI", with_name<&Store::apply_reaction>},
    {"MESSAGE_REACTION_ADD_MANY", with_name<&Store::apply_add_many>},
    {"MESSAGE_POLL_VOTE_ADD_MANY", with_name<&Store::apply_add_many>},
    {"MESSAGE_POLL_VOTE_ADD", poll_vote_add},
    {"MESSAGE_POLL_VOTE_REMOVE", poll_vote_remove},
});

}  // namespace

DispatchOutcome apply_dispatch(Store& store, std::string_view event_name, const json::value& data,
                               const MessageCreateHook& on_message_create) {
    DispatchOutcome outcome;
    auto handler = std::find_if(kHandlers.begin(), kHandlers.end(),
                                [&](const auto& entry) { return entry.first == event_name; });
    // An unknown name leaves before the scope is opened, with known still false.
    if (handler == kHandlers.end()) return outcome;
    outcome.known = true;
    // Must be a named local: it spans the handler call and ends when the function returns.
    const DispatchScope scope(event_name);
    Dispatch dispatch{store, event_name, data, on_message_create, outcome};
    handler->second(dispatch);
    return outcome;
}

}  // namespace kestrava::store
