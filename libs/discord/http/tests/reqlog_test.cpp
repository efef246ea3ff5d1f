/*
 * Checks the process-wide request log, where Sent::start and done together produce one row and
 * record_media adds a finished row directly. Rows are kept only while the log is enabled;
 * disabling it empties them, but the sequence numbers run on.
 */
#include <gtest/gtest.h>

#include "discord/http/reqlog.hpp"
#include "discord/http/tests/test_runtime.hpp"

namespace {

using namespace discord::reqlog;
using discord::http::Duration;
using discord::http::Sent;
using discord::http::testing::ScopedClock;
using namespace std::chrono_literals;

// Copies the rows out, so the checks work on a snapshot rather than inside the read callback.
std::vector<Entry> entries() {
    std::vector<Entry> copy;
    read([&](const auto& log) { copy.assign(log.begin(), log.end()); });
    return copy;
}

// Switches the log off on both sides of each test, because rows would otherwise carry over into
// the next one.
class RequestLog : public ::testing::Test {
protected:
    void SetUp() override { set_enabled(false); }
    void TearDown() override { set_enabled(false); }
    ScopedClock clock;
};

TEST_F(RequestLog, OffRecordsNothing) {
    Sent sent = Sent::start("GET", "/a", 0s);
    EXPECT_TRUE(sent.empty());
    set_enabled(true);
    sent.done(200, 1, std::nullopt);  // started while off
    record_media("GET", "https://x/y", clock->now(), 200, 1, std::nullopt);
    // The one row is the media request; the Sent started while off stayed empty, and finishing it
    // added nothing.
    EXPECT_EQ(entries().size(), 1u);
    set_enabled(false);
    record_media("GET", "https://x/y", clock->now(), 200, 1, std::nullopt);
    EXPECT_TRUE(entries().empty());
}

TEST_F(RequestLog, KeepsTheNewestTwoThousandAndNumbersOn) {
    set_enabled(true);
    uint64_t before = NEXT_SEQ.load();
    for (int i = 0; i < 2001; ++i) Sent::start("GET", "/a", 0s).done(200, 0, std::nullopt);
    auto log = entries();
    ASSERT_EQ(log.size(), kCapacity);
    // The 2001 rows are numbered before + 1 to before + 2001, and the oldest gave way at the
    // capacity of 2000.
    EXPECT_EQ(log.front().seq, before + 2);
    EXPECT_EQ(log.back().seq, before + 2001);

    set_enabled(false);
    set_enabled(true);
    Sent::start("GET", "/b", 0s).done(200, 0, std::nullopt);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].seq, before + 2002);
}

TEST_F(RequestLog, EntriesCarryTheirTimes) {
    set_enabled(true);
    Sent sent = Sent::start("POST", "/channels/1/messages?x=1", 250ms);
    clock->advance(40ms);
    sent.done(429, 0, std::string("rate limited: retry in 1.0 s"));
    sent.done(200, 5, std::nullopt);  // a second finish records nothing
    // A start 5 s in the future gives a duration of zero, not a negative one. The stored path
    // loses the https scheme, the query and the fragment.
    record_media("GET", "https://cdn.example/a.png?size=64#top", clock->now() + 5s, std::nullopt, 10, "x");
    record_media("GET", "http://cdn.example/b.png", clock->now() - 3s, 200, 10, std::nullopt);
    auto log = entries();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].path, "/channels/1/messages?x=1");
    EXPECT_EQ(log[0].held_back, 250ms);
    EXPECT_EQ(log[0].took, 40ms);
    EXPECT_EQ(log[0].status, 429);
    EXPECT_FALSE(log[0].media);
    EXPECT_EQ(log[1].path, "cdn.example/a.png");
    EXPECT_EQ(log[1].took, Duration::zero());
    EXPECT_TRUE(log[1].media);
    // Only https is left out of a media path, so a plain http address stays recognisable.
    EXPECT_EQ(log[2].path, "http://cdn.example/b.png");
    EXPECT_EQ(log[2].took, 3s);
}

}  // namespace
