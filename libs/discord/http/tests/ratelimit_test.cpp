/*
 * Exercises the rate limiter by feeding it response headers and 429 waits, then comparing the
 * waits it hands back with exact durations. Its tables are process-wide and keyed by route text,
 * so what one test records is still there for the next. Tests that use them therefore install a
 * ScopedClock first, which starts hours after any earlier one and lets old blocks expire. Time
 * moves only through that clock, so no test really sleeps.
 */
#include <gtest/gtest.h>

#include <boost/asio/detached.hpp>

#include "discord/http/ratelimit.hpp"
#include "discord/http/tests/test_runtime.hpp"

namespace {

using namespace discord::ratelimit;
using discord::http::Duration;
using discord::http::Headers;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using namespace std::chrono_literals;

// Takes both values as raw header text, so a test can also pass malformed numbers such as " 1" or
// "inf".
Headers bucket(std::string remaining, std::string reset_after) {
    return {{"x-ratelimit-remaining", std::move(remaining)}, {"x-ratelimit-reset-after", std::move(reset_after)}};
}

TEST(RateLimit, RouteKeys) {
    struct Case {
        const char* method;
        const char* path;
        const char* key;
    };
    // Only the id after the leading resource stays in the key: /guilds/1/channels/2/x keeps the 1
    // and turns the 2 into :id. Queries, doubled slashes and a trailing slash disappear.
    for (auto c : std::initializer_list<Case>{
             {"GET", "/channels/123/messages/456?limit=1", "GET/channels/123/messages/:id"},
             {"POST", "/guilds/1/channels/2/x", "POST/guilds/1/channels/:id/x"},
             {"DELETE", "/users/@me/relationships/987", "DELETE/users/@me/relationships/:id"},
             {"GET", "/users//@me/", "GET/users/@me"},
             {"GET", "", "GET"},
             {"PATCH", "/webhooks/5/tok/messages/6", "PATCH/webhooks/5/tok/messages/:id"},
         }) {
        EXPECT_EQ(route_key(c.method, c.path), c.key) << c.path;
    }
    // Two channels must get separate keys, or one channel's spent bucket would hold back the
    // other.
    EXPECT_NE(route_key("GET", "/channels/1/messages"), route_key("GET", "/channels/2/messages"));
}

TEST(RateLimit, BucketHeadersAllowTheRemainingRequests) {
    ScopedClock clock;
    auto now = clock->now();
    update("GET/a", bucket("2", "1.5"));
    EXPECT_EQ(reserve("GET/a", now), Duration::zero());
    EXPECT_EQ(reserve("GET/a", now), Duration::zero());
    // The two calls above used up the remaining 2, so this one is told to wait for the reset, 1.5
    // s after the update.
    EXPECT_EQ(reserve("GET/a", now), 1500ms);
    EXPECT_EQ(reserve("GET/b", now), Duration::zero());
    EXPECT_EQ(reserve("GET/a", now + 1500ms), Duration::zero());
}

TEST(RateLimit, HeaderValuesOutsideTheRulesAreClampedOrIgnored) {
    ScopedClock clock;
    auto now = clock->now();
    update("GET/long", bucket("0", "300"));
    // A reset of 300 s is cut to the 60 s ceiling.
    EXPECT_EQ(reserve("GET/long", now), 60s);
    update("GET/negative", bucket("0", "-4"));
    EXPECT_EQ(reserve("GET/negative", now), Duration::zero());
    // A leading space, a remaining count that isn't finite and a missing reset header each make
    // the update count for nothing.
    for (auto headers : {bucket("0", " 1"), bucket("inf", "1"), Headers{{"x-ratelimit-remaining", "0"}}}) {
        update("GET/ignored", headers);
        EXPECT_EQ(reserve("GET/ignored", now), Duration::zero());
    }
}

TEST(RateLimit, BlocksOfTooManyRequests) {
    ScopedClock clock;
    auto now = clock->now();
    limited("GET/x", true, 2);
    limited("GET/x", true, 1);
    // The wait is 2 s plus a margin of 50 ms; the later call with 1 s leaves it unchanged.
    EXPECT_EQ(reserve("GET/other", now), 2050ms);  // the global block is never shortened
    // Runs out the global block, which would otherwise still cover the route checks below.
    clock->advance(2050ms);
    limited("GET/y", false, 10);
    limited("GET/y", false, 1);
    EXPECT_EQ(reserve("GET/y", clock->now()), 1050ms);  // a route block can be
    limited("GET/z", false, std::numeric_limits<double>::quiet_NaN());
    // NaN is handled as the 60 s ceiling, with the same 50 ms added.
    EXPECT_EQ(reserve("GET/z", clock->now()), 60050ms);
}

TEST(RateLimit, LongGlobalBlockIsSleptInSteps) {
    ScopedClock clock;
    limited("GET/x", true, 90);
    run(wait("GET/elsewhere"));
    // The 90 s are cut to 60 s and gain the 50 ms margin. One sleep lasts at most 60 s, so the
    // last 50 ms need a second one.
    EXPECT_EQ(clock->sleeps(), (std::vector<Duration>{60s, 50ms}));
}

TEST(RateLimit, PruningKeepsLiveEntries) {
    ScopedClock clock;
    for (int i = 0; i < 300; ++i) update("GET/live/" + std::to_string(i), bucket("0", "30"));
    update("GET/short", bucket("0", "1"));
    clock->advance(2s);
    // By now the short entry is over while the 300 live ones have 28 s left, so an update that
    // prunes may drop only the former.
    update("GET/trigger", bucket("0", "30"));
    for (int i = 0; i < 300; i += 37) EXPECT_GT(reserve("GET/live/" + std::to_string(i), clock->now()), 0s);
}

TEST(RateLimit, HistoryPagesAskedAtOnceQueueUp) {
    // Without auto-advance the time stands still, so all six calls compete at the same instant and
    // the sleepers stay suspended.
    ScopedClock clock(false);
    boost::asio::io_context context;
    for (int i = 0; i < 6; ++i) boost::asio::co_spawn(context, pace_history(), boost::asio::detached);
    context.poll();
    // The first three go at once; the fourth waits 2 s, the fifth 4 s, the sixth 6 s.
    EXPECT_EQ(clock->sleeps(), (std::vector<Duration>{2s, 4s, 6s}));
}

// One older page every 2 s: the short bucket keeps up, the long one runs dry
// at the 38th page, and from then on the waits grow by 8 s a page.
TEST(RateLimit, HistoryPagesTwoSecondsApartDrainTheLongBucket) {
    ScopedClock clock(false);
    boost::asio::io_context context;
    int first_held = 0;
    for (int page = 1; page <= 40; ++page) {
        if (page > 1) clock->advance(2s);
        boost::asio::co_spawn(context, pace_history(), boost::asio::detached);
        context.restart();  // a poll that ran out of work left the context stopped
        context.poll();
        if (first_held == 0 && !clock->sleeps().empty()) first_held = page;
    }
    // The figures fit a bucket of 30 pages that regains one every 10 s: page 38 is due at 80 s but
    // asked for at 74 s, hence 6 s. Page 39 is due at 90 s and asked for at 76 s, hence 14 s.
    EXPECT_EQ(first_held, 38);
    const std::vector<Duration> expected{6s, 14s, 22s};
    ASSERT_EQ(clock->sleeps().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(std::chrono::duration<double>(clock->sleeps()[i]).count(),
                    std::chrono::duration<double>(expected[i]).count(), 1e-6);
    }
}

TEST(RateLimit, SustainedHistoryPagingSlowsDown) {
    ScopedClock clock;
    std::vector<Duration> waits;
    run([&]() -> boost::asio::awaitable<int> {
        // Pages follow one another here, and each wait itself moves the clock forward.
        for (int i = 0; i < 40; ++i) waits.push_back(co_await pace_history());
        co_return 0;
    }());
    EXPECT_EQ(waits[3], 2s);
    EXPECT_GT(waits.back(), 2s);  // the long bucket is spent
}

}  // namespace
