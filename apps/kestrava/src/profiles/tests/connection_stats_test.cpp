#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <utility>
#include <variant>

#include "i18n/i18n.hpp"
#include "profiles/connection_stats.hpp"

namespace {

namespace profile = kestrava::ui::profile;
using profile::BadgeStat;
using profile::ConnectionStat;
using profile::CountStat;
using profile::IconCountStat;

std::vector<ConnectionStat> stats(std::string_view type, std::string_view metadata) {
    const auto value = boost::json::parse(metadata);
    return profile::connection_stats(type, &value);
}

TEST(ConnectionStats, ChipsPerProvider) {
    EXPECT_EQ(stats("steam", R"({"game_count": "1", "item_count_dota2": 0})"),
              (std::vector<ConnectionStat>{CountStat{"1 Game"}, IconCountStat{"dota2", {{"0", true}, {" items", false}}}}));
    EXPECT_EQ(stats("tiktok", R"({"follower_count": 1234567})"), (std::vector<ConnectionStat>{CountStat{"1.2M Followers"}}));
    EXPECT_EQ(stats("tiktok", R"({"follower_count": 999999})"), (std::vector<ConnectionStat>{CountStat{"999,999 Followers"}}));
    EXPECT_EQ(stats("tiktok", R"({"follower_count": 1})"), (std::vector<ConnectionStat>{CountStat{"1 Follower"}}));
    EXPECT_TRUE(stats("tiktok", R"({"verified": true})").empty()) << "a JSON true is not the flag";
    EXPECT_EQ(stats("tiktok", R"({"verified": "1"})"), (std::vector<ConnectionStat>{BadgeStat{"Verified", false}}));
    EXPECT_TRUE(stats("ebay", R"({"positive_feedback_percentage": 0})").empty());
    EXPECT_EQ(stats("ebay", R"({"positive_feedback_percentage": 99})"),
              (std::vector<ConnectionStat>{CountStat{"99% Positive Ratings"}}));
    EXPECT_EQ(stats("paypal", R"({"verified": "1"})"), (std::vector<ConnectionStat>{BadgeStat{"Verified Bank Account", true}}));
    EXPECT_TRUE(stats("github", R"({"followers_count": 5})").empty()) << "no statistics for other providers";
    EXPECT_TRUE(profile::connection_stats("steam", nullptr).empty());
}

TEST(ConnectionStats, NumbersFromIntegersAndDigitTexts) {
    const auto metadata = boost::json::parse(
        R"({"a": 12, "b": "+34", "c": "-5", "d": "+", "e": "", "f": "1x", "g": 1.5, "h": 18446744073709551615,
            "i": "99999999999999999999", "j": true})");
    const struct {
        const char* key;
        std::int64_t n;
    } cases[] = {{"a", 12}, {"b", 34}, {"c", -5}, {"d", -1}, {"e", -1}, {"f", -1},
                 {"g", -1}, {"h", -1}, {"i", -1}, {"j", -1}, {"missing", -1}};
    for (const auto& c : cases) EXPECT_EQ(profile::metadata_number(&metadata, c.key), c.n) << c.key;
    EXPECT_EQ(profile::count_text(12345), "12,345");
    EXPECT_EQ(profile::count_text(1'000'000), "1.0M");
}

TEST(ConnectionStats, CreatedAtReadsRfc3339OrItsFirst19CharactersAsUtc) {
    const auto offset = boost::json::parse(R"({"created_at": "2021-03-04T05:06:07+02:00"})");
    const auto bare = boost::json::parse(R"({"created_at": "2021-03-04T05:06:07.123456"})");
    const auto bad = boost::json::parse(R"({"created_at": "yesterday"})");
    const auto number = boost::json::parse(R"({"created_at": 5})");
    EXPECT_EQ(profile::connection_created_ms(&offset), 1614827167000);
    EXPECT_EQ(profile::connection_created_ms(&bare), 1614834367000);
    EXPECT_EQ(profile::connection_created_ms(&bad), std::nullopt);
    EXPECT_EQ(profile::connection_created_ms(&number), std::nullopt);
}

}  // namespace

// Each count's word takes the language's plural form for it; "Post" is the
// count's noun there, never the button's verb (ru "Опубликовать").
TEST(ConnectionStats, CountsWordedByTheLanguagesPluralRule) {
    struct English {
        ~English() { kestrava::i18n::set_language(""); }
    } back_to_english;
    struct Case {
        const char* language;
        std::string_view type, metadata;
        ConnectionStat want;
    };
    const Case cases[] = {
        {"ru", "tiktok", R"({"follower_count": 1})", CountStat{"1 подписчик"}},
        {"ru", "tiktok", R"({"follower_count": 3})", CountStat{"3 подписчика"}},
        {"ru", "tiktok", R"({"follower_count": 21})", CountStat{"21 подписчик"}},
        {"ru", "tiktok", R"({"follower_count": 25})", CountStat{"25 подписчиков"}},
        {"ru", "twitter", R"({"statuses_count": 1})", CountStat{"1 публикация"}},
        {"pt-BR", "twitter", R"({"statuses_count": 1})", CountStat{"1 publicação"}},
        {"ru", "steam", R"({"item_count_tf2": 5})", IconCountStat{"tf2", {{"5", true}, {" предметов", false}}}},
        {"pl", "letterboxd", R"({"watches": 2})", CountStat{"2 obejrzane filmy"}},
    };
    for (const auto& c : cases) {
        kestrava::i18n::set_language(c.language);
        const auto shown = stats(c.type, c.metadata);
        ASSERT_EQ(shown.size(), 1u) << c.metadata;
        EXPECT_EQ(shown[0], c.want) << c.language << " " << c.metadata;
    }
}
