/*
 * Answers a server's Boost requests with fixed data: serve_boosts serializes the lists at
 * registration, and the handlers hold their own copies. The list routes share one check order,
 * token before query, so a request lacking both gets 401. The changing routes keep no state:
 * unlocking a perk or applying a slot is acknowledged, but the lists served afterwards stay as
 * they were given.
 */
#include "support/fake_service/boost_service.hpp"
#include "support/fake_service/route_checks.hpp"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace test_support {

namespace {

void serve_list(HttpServer& http, const std::string& path, const boost::json::array& answer,
                std::vector<std::string> query) {
    http.on("GET", "/api/v9" + path, [body = boost::json::serialize(answer), query](const HttpRequestSeen& request) {
        if (!request.header("Authorization")) return token_refused();
        for (const auto& part : query)
            if (!query_holds(request, part)) return form_refused();
        return HttpReply::json(200, body);
    });
}

// The slots named by an apply body; none when it is not the documented form.
std::optional<boost::json::array> applied_slots(const std::string& body) {
    // With an error code, parse reports malformed JSON instead of throwing, so a bad body ends as
    // the caller's 400.
    boost::system::error_code ec;
    const boost::json::value value = boost::json::parse(body, ec);
    const auto* object = ec ? nullptr : value.if_object();
    const auto* ids = object ? object->if_contains("user_premium_guild_subscription_slot_ids") : nullptr;
    if (!ids || !ids->is_array() || ids->as_array().empty()) return std::nullopt;
    // One id that is not text rejects the whole list; the caller relies on this when it calls
    // as_string on each slot.
    for (const auto& id : ids->as_array())
        if (!id.is_string()) return std::nullopt;
    return ids->as_array();
}

}  // namespace

void serve_boosts(HttpServer& http, const FakeBoostServer& server) {
    const std::string base = "/guilds/" + server.guild_id;
    serve_list(http, base + "/premium/subscriptions", server.subscriptions, {"include_ended=true"});
    serve_list(http, base + "/powerups", server.powerups, {"include_ends_at=true"});
    serve_list(http, "/store/published-listings/skus", server.listings,
               {std::string("application_id=") + kBoostApplicationId, "guild_id=" + server.guild_id});
    serve_list(http, "/users/@me/guilds/premium/subscription-slots", server.slots, {});
    for (const auto& listing : server.listings) {
        const auto* sku = listing.is_object() ? listing.as_object().if_contains("sku") : nullptr;
        const auto* id = sku && sku->is_object() ? sku->as_object().if_contains("id") : nullptr;
        // A listing without a text sku.id gets no perk routes, though it still appears in the
        // listings answer.
        if (!id || !id->is_string()) continue;
        for (const char* method : {"POST", "DELETE"})
            http.on(method, "/api/v9" + base + "/skus/" + std::string(id->as_string()), [](const HttpRequestSeen& request) {
                return request.header("Authorization") ? HttpReply::empty(204) : token_refused();
            });
    }
    http.on("PUT", "/api/v9" + base + "/premium/subscriptions", [guild = server.guild_id](const HttpRequestSeen& request) {
        if (!request.header("Authorization")) return token_refused();
        const auto slots = applied_slots(request.body);
        if (!slots) return form_refused();
        boost::json::array made;
        // Slot "55" yields a subscription with id "955"; a slot named twice yields two entries, as
        // nothing here remembers applied slots.
        for (const auto& slot : *slots)
            made.push_back(boost::json::object{{"id", "9" + std::string(slot.as_string())}, {"guild_id", guild},
                                               {"ended", false}, {"user_id", "4242"}});
        return HttpReply::json(201, boost::json::serialize(made));
    });
}

}  // namespace test_support
