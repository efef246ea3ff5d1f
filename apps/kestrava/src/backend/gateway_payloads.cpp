/*
 * Builds the JSON messages for gateway subscriptions, member lookups and streams. The functions
 * fill the inner object and have op wrap it with its code as {"op": code, "d": data}; nothing is
 * sent or kept here, and arguments aren't checked.
 */
#include "backend/gateway_payloads.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace kestrava::backend {

namespace json = boost::json;

namespace {

json::value op(int code, json::object d) { return json::object{{"op", code}, {"d", std::move(d)}}; }

}  // namespace

json::value guild_subscription_payload(Id guild_id, json::value subscription) {
    json::object subscriptions;
    // Ids go out as text in these payloads: they are 64-bit, and a JSON reader that uses doubles
    // would round many of those above 2^53.
    subscriptions[guild_id.to_string()] = std::move(subscription);
    return op(37, {{"subscriptions", std::move(subscriptions)}});
}

json::value channels_subscription_payload(Id guild_id) {
    return guild_subscription_payload(guild_id, json::object{{"activities", true}, {"threads", true}, {"typing", true}});
}

json::value member_request_payload(Id guild_id, const std::vector<Id>& user_ids) {
    json::array ids;
    // An empty list gives an empty user_ids array, not a missing one.
    for (const auto& id : user_ids) ids.emplace_back(id.to_string());
    json::object d;
    d["guild_id"] = guild_id.to_string();
    d["presences"] = true;
    d["user_ids"] = std::move(ids);
    return op(8, std::move(d));
}

json::value member_search_payload(Id guild_id, std::string_view query) {
    json::object d;
    d["guild_id"] = guild_id.to_string();
    d["limit"] = kMemberSearchLimit;
    d["presences"] = true;
    d["query"] = query;
    return op(8, std::move(d));
}

json::value stream_create_payload(bool in_guild, Id guild_id, Id channel_id) {
    json::object d;
    d["type"] = in_guild ? "guild" : "call";
    // Outside a server guild_id is ignored and null is sent, so its value doesn't matter then.
    d["guild_id"] = in_guild ? json::value(guild_id.to_string()) : json::value(nullptr);
    d["channel_id"] = channel_id.to_string();
    d["preferred_region"] = nullptr;
    return op(18, std::move(d));
}

json::value stream_watch_payload(const std::string& stream_key) { return op(20, {{"stream_key", stream_key}}); }

json::value stream_delete_payload(const std::string& stream_key) { return op(19, {{"stream_key", stream_key}}); }

json::value stream_set_paused_payload(const std::string& stream_key, bool paused) {
    return op(22, {{"stream_key", stream_key}, {"paused", paused}});
}

}  // namespace kestrava::backend
