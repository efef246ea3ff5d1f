// Redirect rules of the two clients.
#include <gtest/gtest.h>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

using namespace discord::http;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

HttpReply redirect_to(std::string location) {
    HttpReply reply = HttpReply::empty(302);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

TEST(Redirects, TheWebClientFollowsOnlyToHttps) {
    test_support::HttpServer server;
    server.on("GET", "/a", [&](const HttpRequestSeen&) { return redirect_to(server.base_url() + "/b"); });
    Http http = Http::create(std::nullopt);
    Prepared prepared = http.web_builder("GET", server.base_url() + "/a");
    auto answer = run(perform(*prepared.client, std::move(prepared.outgoing)));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text, "redirected to an address that isn't https");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(Redirects, TheTokenNeverFollowsARedirect) {
    test_support::HttpServer server;
    test_support::HttpServer elsewhere;
    ScopedClock clock;
    discord::server::set(server.base_url());
    server.on("GET", "/api/v9/users/@me", [&](const HttpRequestSeen&) { return redirect_to(elsewhere.base_url() + "/x"); });
    auto result = run(Http::create("secret-token").send("GET", "/users/@me", std::nullopt));
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().api());
    EXPECT_EQ(result.error().api()->status, 302);
    EXPECT_TRUE(elsewhere.requests().empty());
}

}  // namespace
