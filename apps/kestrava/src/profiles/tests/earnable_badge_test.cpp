#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "profiles/earnable_badge.hpp"

namespace {

using kestrava::EarnableBadge;

std::optional<EarnableBadge> read(std::string_view json) { return EarnableBadge::from_value(boost::json::parse(json)); }

TEST(EarnableBadges, OnlyABadgeIdReadsWithDefaults) {
    const auto badge = read(R"({"badge_id": 7})");
    ASSERT_TRUE(badge);
    EarnableBadge plain;
    plain.badge_id = 7;
    EXPECT_EQ(*badge, plain);
    EXPECT_EQ(read(R"({"badge_id": 4294967303, "rarity": 300})")->badge_id, 7u) << "the low 32 bits";
    EXPECT_EQ(read(R"({"badge_id": 1, "rarity": 300})")->rarity, 44);
    for (const char* bad : {R"({"badge_id": -1})", R"({"badge_id": 1.5})", R"({"badge_id": "7"})", R"({})", "[1]"})
        EXPECT_FALSE(read(bad)) << bad;
    const auto list = kestrava::earnable_badges(
        boost::json::parse(R"({"badges": [{"badge_id": 1}, {"badge_id": "x"}, {"badge_id": 3}]})"));
    ASSERT_EQ(list.size(), 2u) << "the unreadable one is skipped";
    EXPECT_EQ(list[1].badge_id, 3u);
}

TEST(EarnableBadges, IconsProgressTiersAndDatesReadLeniently) {
    const auto badge = read(R"({"badge_id": 1, "name": "Quester", "owned": 1,
        "simple_icon_raster_url": "", "simple_icon_url": "https://i/s.png",
        "progress": [{"threshold": "ten"}],
        "tier_obtained_at": {"b": "2024-01-02T00:00:00Z", "a": 5},
        "current_tier": "gold",
        "tiers": [{"key": "gold", "name": ""}, 7, {"key": "gold", "name": "Gold", "simple_icon_url": "https://i/g.png"}]})");
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->owned) << "1 is not a boolean";
    EXPECT_EQ(badge->icon_url, "https://i/s.png");
    EXPECT_EQ(badge->static_icon_url, "https://i/s.png");
    ASSERT_TRUE(badge->progress);
    EXPECT_EQ(*badge->progress, kestrava::EarnableBadgeProgress{});
    ASSERT_EQ(badge->tier_obtained_at.size(), 2u);
    EXPECT_EQ(badge->tier_obtained_at[0], (std::pair<std::string, std::string>{"a", ""}));
    EXPECT_EQ(badge->tier_obtained_at[1].second, "2024-01-02T00:00:00Z");
    ASSERT_EQ(badge->tiers.size(), 3u) << "a tier that is not an object still counts";
    EXPECT_EQ(badge->tiers[1], kestrava::EarnableBadgeTier{});
    EXPECT_EQ(badge->display_name(), "Quester") << "the first tier of that key has no name";
    EXPECT_EQ(badge->current_icon_url(), "https://i/s.png") << "nor an icon";
    EXPECT_FALSE(read(R"({"badge_id": 1, "progress": []})")->progress);
}

}  // namespace
