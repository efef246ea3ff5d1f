/*
 * Answers the account's billing requests from data handed over once by the test. serve_billing
 * turns each list and gift into JSON text up front and the handlers own that text, so later
 * changes to the FakeBilling do not alter the answers. Lists and known gifts go through serve,
 * which checks the token, then the query, then whether there is a body to give.
 */
#include "support/fake_service/billing_service.hpp"
#include "support/fake_service/route_checks.hpp"

#include <vector>

#include <boost/json/serialize.hpp>

namespace test_support {

namespace {

HttpReply unknown_gift_code() { return HttpReply::json(404, R"({"message": "Unknown Gift Code", "code": 10038})"); }

void serve(HttpServer& http, std::string method, const std::string& path, std::optional<std::string> body,
           std::vector<std::string> query) {
    http.on(std::move(method), "/api/v9" + path, [body = std::move(body), query](const HttpRequestSeen& request) {
        if (!request.header("Authorization")) return token_refused();
        for (const auto& part : query)
            if (!query_holds(request, part)) return form_refused();
        // An absent list differs from an empty one, which was serialized as [] and gets 200.
        if (!body) return HttpReply::json(500, R"({"message": "500: Internal Server Error", "code": 0})");
        return HttpReply::json(200, *body);
    });
}

std::optional<std::string> text(const std::optional<boost::json::array>& list) {
    return list ? std::optional(boost::json::serialize(*list)) : std::nullopt;
}

}  // namespace

void serve_billing(HttpServer& http, const FakeBilling& billing) {
    serve(http, "GET", "/users/@me/billing/payments", text(billing.payments), {"limit=30"});
    serve(http, "GET", "/users/@me/billing/subscriptions", text(billing.subscriptions),
          {"sync_level=1", "with_gift_subscription=true"});
    serve(http, "GET", "/users/@me/entitlements/gifts", text(billing.gifts), {});
    for (const auto& [code, gift] : billing.gift_codes) {
        const std::string path = "/api/v9/entitlements/gift-codes/" + code;
        // A code listed without a gift gets just this 404 route, which asks for no token; the
        // continue skips its redeem route.
        if (!gift) {
            http.on("GET", path, [](const HttpRequestSeen&) { return unknown_gift_code(); });
            continue;
        }
        // serve adds /api/v9 itself, so it takes the bare path, unlike the direct http.on calls.
        serve(http, "GET", "/entitlements/gift-codes/" + code, boost::json::serialize(*gift),
              {"with_application=false", "with_subscription_plan=true"});
        http.on("POST", path + "/redeem", [](const HttpRequestSeen& request) {
            if (!request.header("Authorization")) return token_refused();
            return HttpReply::json(200, R"({"id": "9001", "type": 3})");
        });
    }
}

}  // namespace test_support
