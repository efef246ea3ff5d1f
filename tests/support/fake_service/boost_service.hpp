#pragma once
// A server's Boost routes on the fake HTTP server, in the service's forms:
// GET /guilds/{id}/premium/subscriptions?include_ended=true (subscription
// objects), GET /guilds/{id}/powerups?include_ends_at=true (unlocked perks),
// GET /store/published-listings/skus?application_id=…&guild_id={id} (the
// Boost application's listings), POST and DELETE /guilds/{id}/skus/{sku} for
// each listed SKU (204), GET /users/@me/guilds/premium/subscription-slots and
// PUT /guilds/{id}/premium/subscriptions, whose body must name the slots as
// {"user_premium_guild_subscription_slot_ids": [text, …]} (201 with a
// subscription per slot; 400 otherwise). A request without a token is
// refused (401), one without its documented query answered 400.

#include <string>

#include <boost/json/array.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

struct FakeBoostServer {
    std::string guild_id;
    boost::json::array subscriptions{}, powerups{}, listings{}, slots{};
};

// The Boost application whose published SKUs are the perks.
inline constexpr const char* kBoostApplicationId = "1340102344645283891";

void serve_boosts(HttpServer& http, const FakeBoostServer& server);

}  // namespace test_support
