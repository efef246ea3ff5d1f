#pragma once
// The account's billing routes on the fake HTTP server, in the service's
// forms: GET /users/@me/billing/payments?limit=30 (payment objects), GET
// /users/@me/billing/subscriptions?sync_level=1&with_gift_subscription=true
// (subscription objects), GET /users/@me/entitlements/gifts (gift
// entitlements), GET /entitlements/gift-codes/{code}?with_application=false&
// with_subscription_plan=true (a gift code object; 404 with code 10038 for a
// code listed without one) and POST /entitlements/gift-codes/{code}/redeem (an
// entitlement). A request without a token is refused (401), one without its
// documented query answered 400; a list left out answers 500.

#include <map>
#include <optional>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

struct FakeBilling {
    std::optional<boost::json::array> payments, subscriptions, gifts;
    std::map<std::string, std::optional<boost::json::object>> gift_codes;  // by code
};

void serve_billing(HttpServer& http, const FakeBilling& billing);

}  // namespace test_support
