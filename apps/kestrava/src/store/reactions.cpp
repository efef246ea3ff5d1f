// Reactions and poll votes on stored messages.

#include <boost/json/value.hpp>

#include <algorithm>

#include "store/json_read.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

namespace {

using discord::model::Reaction;
using discord::model::ReactionEmoji;

bool emoji_matches(const ReactionEmoji& event, const ReactionEmoji& stored) {
    if (event.id) return stored.id == event.id;
    if (!event.name) return !stored.id && !stored.name;
    return !stored.id && stored.name == event.name;
}

}  // namespace

void Store::apply_reaction(std::string_view event_name, const json::value& data) {
    auto channel_id = read_id(member(data, "channel_id"));
    auto message_id = read_id(member(data, "message_id"));
    if (!channel_id || !message_id) return;
    auto user_id = read_id(member(data, "user_id"));
    const bool mine = me && user_id && *user_id == me->id;
    ReactionEmoji emoji = read_record<ReactionEmoji>(member(data, "emoji")).value_or(ReactionEmoji{});

    Message* stored = message(*channel_id, *message_id);
    if (stored == nullptr) return;
    auto& reactions = stored->reactions;
    auto match = std::find_if(reactions.begin(), reactions.end(),
                              [&](const Reaction& r) { return emoji_matches(emoji, r.emoji); });

    if (event_name == "MESSAGE_REACTION_ADD") {
        if (match == reactions.end()) {
            reactions.push_back(Reaction{.count = 1, .me = mine, .emoji = std::move(emoji)});
        } else if (!mine) {
            ++match->count;
        } else if (!match->me) {
            ++match->count;
            match->me = true;
        }
    } else if (event_name == "MESSAGE_REACTION_REMOVE") {
        if (match == reactions.end()) return;
        if (mine) {
            if (!match->me) return;
            match->me = false;
        }
        if (match->count <= 1)
            reactions.erase(match);
        else
            --match->count;
    } else if (event_name == "MESSAGE_REACTION_REMOVE_ALL") {
        reactions.clear();
    } else if (event_name == "MESSAGE_REACTION_REMOVE_EMOJI") {
        if (match != reactions.end()) reactions.erase(match);
    }
}

void Store::apply_add_many(std::string_view event_name, const json::value& data) {
    const bool votes = event_name == "MESSAGE_POLL_VOTE_ADD_MANY";
    const std::string_view list_key = votes ? "votes" : "reactions";
    const std::string_view item_key = votes ? "answer_id" : "emoji";
    const auto* entries = as_array(member(data, list_key));
    if (entries == nullptr) return;

    auto copy_of = [](const json::value* value) {
        return value ? json::value(*value, json::storage_ptr()) : json::value(nullptr);
    };
    for (const auto& entry : *entries) {
        const auto* entry_users = as_array(member(entry, "users"));
        if (!entry.is_object() || entry_users == nullptr) continue;
        for (const auto& user : *entry_users) {
            json::object single;
            single["channel_id"] = copy_of(member(data, "channel_id"));
            single["message_id"] = copy_of(member(data, "message_id"));
            single["user_id"] = user;
            single[item_key] = copy_of(member(entry, item_key));
            json::value event(std::move(single));
            if (votes)
                apply_poll_vote(true, event);
            else
                apply_reaction("MESSAGE_REACTION_ADD", event);
        }
    }
}

void Store::apply_poll_vote(bool add, const json::value& data) {
    auto channel_id = read_id(member(data, "channel_id"));
    auto message_id = read_id(member(data, "message_id"));
    if (!channel_id || !message_id) return;
    auto answer_id = as_count(member(data, "answer_id"));
    if (!answer_id) return;
    auto user_id = read_id(member(data, "user_id"));
    const bool mine = me && user_id && *user_id == me->id;

    Message* stored = message(*channel_id, *message_id);
    if (stored == nullptr || !stored->poll) return;
    stored->poll->apply_vote(static_cast<std::uint32_t>(*answer_id), add, mine);
}

}  // namespace kestrava
