// The shell's small shared operations: nonces and JSON helpers.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "app/shared_ops.hpp"

namespace {

using namespace std::chrono;
namespace app = kestrava::app;

system_clock::time_point unix_ms(std::int64_t ms) { return system_clock::time_point(milliseconds(ms)); }

TEST(Nonce, ServiceMillisecondsAboveTwelveCounterBits) {
    const auto at = unix_ms(1'420'070'400'000 + 1000);
    EXPECT_EQ(app::nonce_text(at, 4097), std::to_string((1000ull << 22) | 1));
    EXPECT_EQ(app::nonce_text(unix_ms(1'000'000'000'000), 7), "7") << "a clock before 2015 gives the counter alone";
    const auto first = app::new_nonce(at);
    EXPECT_NE(first, app::new_nonce(at)) << "two nonces in one millisecond";
}

TEST(SharedJson, FindByIdTextMatchesStringIdsOnly) {
    const auto list = boost::json::parse(R"([{"id":12,"n":1},7,{"id":"12","n":2},{"id":"12","n":3}])");
    const auto found = kestrava::ui::json::find_by_id_text(list, "12");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, boost::json::parse(R"({"id":"12","n":2})"));
    EXPECT_FALSE(kestrava::ui::json::find_by_id_text(list, "13"));
    EXPECT_FALSE(kestrava::ui::json::find_by_id_text(boost::json::parse(R"({"id":"12"})"), "12"));
}

TEST(SharedJson, SpotifyConnectionIsAnExactType) {
    const struct {
        const char* json;
        bool spotify;
    } cases[] = {{"[]", false},
                 {R"([{"type":"spotify"}])", true},
                 {R"([{"type":"Spotify"}])", false},
                 {R"([1,{"type":2},{"type":"github"},{"type":"spotify"}])", true},
                 {R"({"type":"spotify"})", false}};
    for (const auto& c : cases) EXPECT_EQ(kestrava::ui::has_spotify_connection(boost::json::parse(c.json)), c.spotify)
        << c.json;
}

TEST(SharedText, TrimmedTextDropsSpaceAtBothEnds) {
    EXPECT_EQ(app::trimmed_text("  a b \n"), "a b");
    EXPECT_EQ(app::trimmed_text(" \t "), "");
}

}  // namespace
