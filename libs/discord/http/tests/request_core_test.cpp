// The request core against the loopback fake service.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <boost/json/parse.hpp>

#include "discord/fingerprint/fingerprint.hpp"
#include "discord/http/guard.hpp"
#include "discord/http/http.hpp"
#include "discord/http/ratelimit.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/fake_service_test.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

using namespace discord::http;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;
using namespace std::chrono_literals;

// Returns a snapshot of the log, so the checks run after read has finished.
std::vector<discord::reqlog::Entry> log_entries() {
    std::vector<discord::reqlog::Entry> entries;
    discord::reqlog::read([&](const auto& log) { entries.assign(log.begin(), log.end()); });
    return entries;
}

// Gives each test the fake server, a client and a clock from the base fixture, plus a request log
// that starts out empty and enabled.
class RequestCore : public discord::http::testing::FakeServiceTest {
protected:
    void SetUp() override {
        FakeServiceTest::SetUp();
        // Off and then on again, because switching off is what drops the rows of earlier tests.
        discord::reqlog::set_enabled(false);
        discord::reqlog::set_enabled(true);
        (void)discord::guard::take();
    }
    void TearDown() override { discord::reqlog::set_enabled(false); }

    // Sends a GET without a body and blocks until the coroutine has finished, retries and waits
    // included.
    Result<boost::json::value> get(std::string path, const Http& http) {
        return run(http.send("GET", std::move(path), std::nullopt));
    }
};

TEST_F(RequestCore, SignsTheRequestAndKeepsTheQueryOutOfKeysButInTheLog) {
    server.on("POST", "/api/v9/channels/1/messages", [](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"id": "5"})");
    });
    set_account_locale("pt-BR");
    // The keys are deliberately out of alphabetical order: the body check below expects them
    // sorted, with "a" before "content".
    boost::json::value body = {{"content", "hi"}, {"a", 1}};
    auto result = run(http.call("POST", "/channels/1/messages?x=1", body, {{"X-Extra", "yes"}}));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(*result, boost::json::parse(R"({"id": "5"})"));

    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.target, "/api/v9/channels/1/messages?x=1");
    EXPECT_EQ(seen.header("authorization"), "secret-token");
    EXPECT_EQ(seen.header("origin"), "https://discord.com");
    EXPECT_EQ(seen.header("x-discord-locale"), "pt-BR");
    // The locale must appear once, since a second header beside the first would leave the value
    // ambiguous.
    EXPECT_EQ(seen.header_count("x-discord-locale"), 1u);
    EXPECT_EQ(seen.header("x-extra"), "yes");
    EXPECT_EQ(seen.header("content-type"), "application/json");
    EXPECT_TRUE(seen.header("x-super-properties"));
    EXPECT_EQ(seen.header("user-agent"), discord::fingerprint::browser_user_agent());
    EXPECT_EQ(seen.body, R"({"a":1,"content":"hi"})");

    auto entries = log_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "/channels/1/messages?x=1");
    EXPECT_EQ(entries[0].status, 200);
    // The size is that of the answer text as it arrived, 11 bytes with the space after the colon,
    // not of the parsed value written out again.
    EXPECT_EQ(entries[0].size, std::string(R"({"id": "5"})").size());
}

TEST_F(RequestCore, WithoutTokenSendsNoAuthorizationAndGetHasNoOrigin) {
    server.on("GET", "/api/v9/users/@me", [](const HttpRequestSeen&) { return HttpReply::json(200, "{}"); });
    Http anonymous = Http::create(std::nullopt);
    ASSERT_TRUE(get("/users/@me", anonymous));
    auto seen = server.requests().at(0);
    EXPECT_FALSE(seen.header("authorization"));
    // A GET carries no origin, unlike the POST in the test above.
    EXPECT_FALSE(seen.header("origin"));

    // Copies of Http share their token: setting it on the copy makes the next request through the
    // original carry it.
    Http copy = anonymous;
    copy.set_token("new-token");
    ASSERT_TRUE(get("/users/@me", anonymous));
    EXPECT_EQ(server.requests().at(1).header("authorization"), "new-token");
}

TEST_F(RequestCore, FailedGetIsRetriedAfterHalfASecondAndASecondThenFails) {
    // The one scripted reply serves every attempt, so the connection closes each time.
    server.script("GET", "/api/v9/users/@me", {HttpReply::closed()});
    auto result = get("/users/@me?with=1", http);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().text().starts_with("couldn't reach Discord (")) << result.error().text();
    // One first try and two retries, with 500 ms and then 1000 ms between them.
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(clock->sleeps(), (std::vector<Duration>{500ms, 1000ms}));
    auto entries = log_entries();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& entry : entries) {
        // No answer arrived, so there is no status to log and the note holds the reason instead.
        // Each attempt gets its own row.
        EXPECT_FALSE(entry.status);
        EXPECT_TRUE(entry.note);
    }
}

// A POST whose connection breaks may already have taken effect, so sending it again could do the
// action twice.
TEST_F(RequestCore, FailedPostIsNotRetried) {
    server.script("POST", "/api/v9/channels/1/typing", {HttpReply::closed()});
    auto result = run(http.send("POST", "/channels/1/typing", std::nullopt));
    ASSERT_FALSE(result);
    EXPECT_EQ(server.requests().size(), 1u);
    // A POST without a body still states its length as zero.
    EXPECT_EQ(server.requests()[0].header("content-length"), "0");
    EXPECT_TRUE(clock->sleeps().empty());
}

TEST_F(RequestCore, FiveRateLimitedAnswersEndTheCall) {
    server.script("GET", "/api/v9/users/@me", {HttpReply::json(429, R"({"retry_after": 0.5, "global": false})")});
    auto result = get("/users/@me?a=b", http);
    ASSERT_FALSE(result);
    // The error names the path without its query.
    EXPECT_EQ(result.error().text(), "rate limited too many times on /users/@me");
    // The fifth 429 ends the call at once, so five requests have only four waits between them.
    EXPECT_EQ(server.requests().size(), 5u);
    auto entries = log_entries();
    ASSERT_EQ(entries.size(), 5u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.status, 429);
        EXPECT_EQ(entry.note, "rate limited: retry in 0.5 s");
    }
    // Each retry waited out the route's block of 0.55 s.
    EXPECT_EQ(clock->sleeps().size(), 4u);
}

TEST_F(RequestCore, RateLimitedThenAnsweredReturnsTheAnswer) {
    // A 429 body without "global" counts as a block on the route alone. The caller sees just the
    // final answer.
    server.script("GET", "/api/v9/users/@me",
                  {HttpReply::json(429, R"({"retry_after": 1})"), HttpReply::json(200, R"({"ok": true})")});
    auto result = get("/users/@me", http);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(*result, boost::json::parse(R"({"ok": true})"));
}

TEST_F(RequestCore, GlobalRateLimitHoldsEveryRoute) {
    // Replaces the fixture's clock with one that stands still, so both calls can be caught while
    // they sleep.
    ScopedClock manual(false);
    server.script("GET", "/api/v9/users/@me",
                  {HttpReply::json(429, R"({"retry_after": 2.5, "global": true})"), HttpReply::json(200, "{}")});
    server.on("GET", "/api/v9/guilds/7", [](const HttpRequestSeen&) { return HttpReply::json(200, "{}"); });

    boost::asio::io_context context;
    // Atomic because the runner thread counts up while the test thread reads.
    std::atomic<int> finished{0};
    auto spawn = [&](std::string path) {
        boost::asio::co_spawn(context, http.send("GET", std::move(path), std::nullopt),
                              [&](std::exception_ptr, Result<boost::json::value> result) {
                                  EXPECT_TRUE(result);
                                  ++finished;
                              });
    };
    spawn("/users/@me");
    // Keeps the context running while it has nothing to do, so the runner doesn't return before
    // the second call is posted.
    auto work = boost::asio::make_work_guard(context);
    // The context needs its own thread, since the test thread blocks in the waits below.
    std::thread runner([&] { context.run_for(60s); });

    // The first call must have received its 429 and begun to sleep before the second starts, or
    // the second would find no global block.
    ASSERT_TRUE(manual->wait_for_sleeps(1));
    // Posted so that the second call is started on the runner thread, which is the one running the
    // context.
    boost::asio::post(context, [&] { spawn("/guilds/7"); });
    ASSERT_TRUE(manual->wait_for_sleeps(2));
    // Both calls wait 2.5 s plus the 50 ms margin, although the 429 came from only one of the
    // routes.
    EXPECT_EQ(manual->sleeps(), (std::vector<Duration>{2550ms, 2550ms}));
    // The second call was held before it sent anything, so the server has seen only the first.
    EXPECT_EQ(server.requests().size(), 1u);

    manual->advance(2550ms);
    // Three requests in total: the one answered with 429, its retry and the held call to the other
    // route.
    ASSERT_TRUE(server.wait_for_requests(3));
    // The guard has to go before the join, or the runner would stay until its 60 s are over.
    work.reset();
    runner.join();
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(log_entries().at(0).note, "rate limited (everything): retry in 2.5 s");
}

TEST_F(RequestCore, RateLimitWithoutBodyOrHeaderIsAGlobalHalfMinute) {
    HttpReply bare;
    bare.status = 429;
    // "soon" is no number, so the wait comes from the Retry-After header, whose surrounding spaces
    // are ignored. Having a body or that header also keeps the block to the route.
    HttpReply text_wait = HttpReply::json(429, R"({"retry_after": "soon"})");
    text_wait.headers.emplace_back("Retry-After", " 3 ");
    server.script("GET", "/api/v9/users/@me", {bare, text_wait, HttpReply::json(200, "{}")});
    ASSERT_TRUE(get("/users/@me", http));
    auto entries = log_entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].note, "rate limited (everything): retry in 30.0 s");
    EXPECT_EQ(entries[1].note, "rate limited: retry in 3.0 s");
    // Each wait is the announced time plus 50 ms: 30 s assumed for the bare answer, 3 s taken from
    // the header.
    EXPECT_EQ(clock->sleeps(), (std::vector<Duration>{30050ms, 3050ms}));
}

TEST_F(RequestCore, AnswersBecomeValuesOrReadableErrors) {
    HttpReply no_content;
    no_content.status = 204;
    HttpReply html;
    html.status = 502;
    html.body = "<html>bad gateway</html>";
    server.on("GET", "/api/v9/a", [&](const HttpRequestSeen&) { return no_content; });
    server.on("GET", "/api/v9/b", [](const HttpRequestSeen&) { return HttpReply::json(200, ""); });
    server.on("GET", "/api/v9/c", [](const HttpRequestSeen&) { return HttpReply::json(200, "ok"); });
    server.on("GET", "/api/v9/d", [](const HttpRequestSeen&) {
        return HttpReply::json(400, R"({"message": "Invalid Form Body", "code": 50035, "errors":
            {"embeds": {"0": {"title": {"_errors": [{"message": "B"}]}}},
             "content": {"_errors": [{"message": "A"}]}}})");
    });
    server.on("GET", "/api/v9/e", [&](const HttpRequestSeen&) { return html; });
    server.on("GET", "/api/v9/f", [](const HttpRequestSeen&) {
        return HttpReply::json(403, R"({"message": "Missing Access", "code": -1})");
    });

    auto a = get("/a", http);
    ASSERT_TRUE(a);
    // A 204 and a 200 with an empty body both count as success and give a JSON null.
    EXPECT_TRUE(a->is_null());
    auto b = get("/b", http);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->is_null());
    auto c = get("/c", http);
    ASSERT_FALSE(c);
    // The service accepted the request but "ok" is not JSON, so this gets a kind of its own, apart
    // from a request that was refused.
    EXPECT_EQ(c.error().kind(), FailureKind::accepted_unreadable);

    auto d = get("/d", http);
    ASSERT_FALSE(d);
    ASSERT_TRUE(d.error().api());
    EXPECT_EQ(d.error().api()->status, 400);
    EXPECT_EQ(d.error().api()->code, 50035u);
    // Nested field errors are flattened to dotted paths and appended in path order: content comes
    // first although the body lists embeds before it.
    EXPECT_EQ(d.error().api()->message, "Invalid Form Body (content: A; embeds.0.title: B)");
    EXPECT_EQ(d.error().api()->fields().size(), 2u);
    EXPECT_EQ(d.error().text(), "Discord returned 400: Invalid Form Body (content: A; embeds.0.title: B)");

    auto e = get("/e", http);
    ASSERT_FALSE(e);
    // A body that isn't JSON becomes the message as it stands, without a code.
    EXPECT_EQ(*e.error().api(), (ApiError{502, std::nullopt, "<html>bad gateway</html>", nullptr, std::nullopt}));
    auto f = get("/f", http);
    // Codes are unsigned, so -1 is reported as no code at all.
    EXPECT_EQ(f.error().api()->code, std::nullopt);
}

TEST_F(RequestCore, AnswerTextFollowsTheCharsetOfItsContentType) {
    server.on("GET", "/api/v9/latin", [](const HttpRequestSeen&) {
        HttpReply reply;
        reply.status = 400;
        reply.headers = {{"Content-Type", "application/json; charset=ISO-8859-1"}};
        // The byte E9 is an accented e in ISO-8859-1 but not valid UTF-8 here, so the message is
        // right only if the declared charset is applied before parsing.
        reply.body = "{\"message\": \"Caf\xE9 ferm\xE9\"}";
        return reply;
    });
    auto answer = get("/latin", http);
    ASSERT_FALSE(answer);
    ASSERT_TRUE(answer.error().api());
    EXPECT_EQ(answer.error().api()->message, "Caf\xC3\xA9 ferm\xC3\xA9");
    auto entries = log_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 27u);  // the decoded text's bytes, two more than the 25 sent
}

TEST_F(RequestCore, RefusedLoginWhileArmedEndsItOnce) {
    server.script("GET", "/api/v9/users/@me", {HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})")});
    int called = 0;
    http.on_refused([&] { ++called; });
    // Adds 100 rather than 1, so a call to this second handler would show up in the count.
    http.on_refused([&] { called += 100; });  // dropped
    // Only an armed client takes a 401 as the end of the login.
    http.arm(true);

    auto first = get("/users/@me", http);
    ASSERT_FALSE(first);
    // The text shown is the fixed message for a refused login, while the service's own code 0
    // stays available through api().
    EXPECT_EQ(first.error().text(), refused_login_error().display());
    EXPECT_EQ(first.error().api()->code, 0u);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(http.refused());

    size_t entries_before = log_entries().size();
    // From here on calls are answered locally with a 401: the server sees no new request, the log
    // gains no row and the handler isn't called again.
    auto later = get("/users/@me", http);
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error().text(), "Discord returned 401: 401: Unauthorized");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(log_entries().size(), entries_before);
    EXPECT_EQ(called, 1);
    // Logging out of a refused login succeeds without contacting the server.
    EXPECT_TRUE(run(http.logout()));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(RequestCore, RefusalCountsOnlyWhileArmedAndForTheCurrentToken) {
    server.script("GET", "/api/v9/users/@me", {HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})")});
    int called = 0;
    http.on_refused([&] { ++called; });
    // The client isn't armed yet, so this 401 is an ordinary failed call and leaves the login
    // alone.
    EXPECT_FALSE(get("/users/@me", http));
    EXPECT_FALSE(http.refused());

    http.arm(true);
    // A late refusal of an earlier token must not end the login that replaced it, even when armed.
    http.refused_with(std::string("old-token"), true);
    EXPECT_FALSE(http.refused());
    EXPECT_EQ(called, 0);
}

TEST_F(RequestCore, LogoutPostsOnlyWithAToken) {
    server.on("POST", "/api/v9/auth/logout", [](const HttpRequestSeen&) {
        return HttpReply::empty(204);
    });
    // Without a token there is nothing to log out of, so the call succeeds and sends nothing.
    EXPECT_TRUE(run(Http::create(std::nullopt).logout()));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(run(http.logout()));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, R"({"provider":null,"voip_provider":null})");
}

TEST_F(RequestCore, BucketHeadersHoldTheNextRequestOnTheRoute) {
    // Each answer for channel 1 reports its bucket as empty for another 1.5 s.
    HttpReply spent = HttpReply::json(200, "{}");
    spent.headers = {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset-after", "1.5"}};
    server.on("GET", "/api/v9/channels/1/messages", [&](const HttpRequestSeen&) { return spent; });
    server.on("GET", "/api/v9/channels/2/messages", [](const HttpRequestSeen&) { return HttpReply::json(200, "{}"); });
    ASSERT_TRUE(get("/channels/1/messages", http));
    ASSERT_TRUE(get("/channels/2/messages", http));
    // The first call found no block yet, and channel 2 has a key of its own, so neither waited.
    EXPECT_TRUE(clock->sleeps().empty());
    // The query isn't part of the key, so this call meets the spent bucket. It waits exactly 1.5
    // s, without the 50 ms that a 429 adds.
    ASSERT_TRUE(get("/channels/1/messages?before=3", http));
    EXPECT_EQ(clock->sleeps(), (std::vector<Duration>{1500ms}));
}

}  // namespace
