// Providers' names and the detail lines read from an account's metadata.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "connections/providers.hpp"

namespace kestrava::connections {
namespace {

TEST(ConnectionProviders, NamesByExactType) {
    EXPECT_EQ(provider_name("twitter"), "X");
    EXPECT_EQ(provider_name("x"), "X");
    EXPECT_EQ(provider_name("playstation"), "PlayStation Network");
    EXPECT_EQ(provider_name("GitHub"), "GitHub") << "no row: the key itself";
    EXPECT_EQ(provider_name("mastodon"), "mastodon");
    EXPECT_EQ(provider_name(""), "");
}

TEST(ConnectionProviders, DetailLines) {
    using Lines = std::vector<std::string>;
    const std::pair<const char*, Lines> cases[] = {
        {R"({"created_at": "2021-03-05T23:30:00-05:00"})", {"Member since 5 Mar 2021"}},
        {R"({"created_at": "2021-03-05"})", {"Member since 5 Mar 2021"}},
        {R"({"created_at": "2021-03-05 10:00:00+00:00", "game_count": 1})", {"Member since 5 Mar 2021", "1 Game"}},
        {R"({"created_at": "yesterday"})", {}},
        {R"({"created_at": 5})", {}},
        {R"({"followers_count": "12345", "likes_count": 0})", {"12,345 Followers   0 Likes"}},
        {R"({"statuses_count": -3, "likes_count": "+", "game_count": "1x", "total_karma": "+7"})", {"7 Karma"}},
        {R"({"game_count": 1.5, "item_count_tf2": "99999999999999999999"})", {}},
        {R"({"unique_positive_feedback_count": 1234567})", {"1,234,567 Positive Reviews"}},
        {R"([1])", {}},
        {R"(null)", {}},
        {R"({})", {}},
    };
    for (const auto& [text, lines] : cases) {
        const auto metadata = boost::json::parse(text);
        EXPECT_EQ(detail_lines(&metadata), lines) << text;
    }
    EXPECT_TRUE(detail_lines(nullptr).empty());
}

}  // namespace
}  // namespace kestrava::connections
