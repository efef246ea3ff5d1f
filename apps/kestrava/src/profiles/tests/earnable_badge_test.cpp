#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "profiles/earnable_badge.hpp"
#include "ui/animation_switches.hpp"
#include "ui/image_loader.hpp"

namespace {

using kestrava::EarnableBadge;

std::optional<EarnableBadge> read(std::string_view json) { return EarnableBadge::from_value(boost::json::parse(json)); }

std::string fmt_badge(int i) {
    return R"({"badge_id": )" + std::to_string(i) + R"(, "simple_icon_url": "icon)" + std::to_string(i) + R"(.png"})";
}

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

namespace {

// The large picture: the animated icon's frame while pictures may move, else
// the still icon, else the current tier's or the badge's own icon.
TEST(EarnableBadges, HeroImageTakesTheAnimatedFrameThenTheStillThenTheCurrentIcon) {
    namespace animation = kestrava::ui::animation;
    animation::set_frame_source([](std::string_view url, bool) { return std::string(url) + "#vframe=3"; });
    const auto badge = *read(R"({"badge_id": 1, "complex_icon_animated_url": "a.webp", "complex_icon_static_url": "s.png",
                                "simple_icon_url": "i.png", "current_tier": "t2",
                                "tiers": [{"key": "t2", "simple_icon_url": "t2.png"}]})");
    EXPECT_EQ(badge.hero_image_url(), "a.webp#vframe=3");
    animation::set_reduced_motion(true);
    EXPECT_EQ(badge.hero_image_url(), "s.png") << "reduced motion shows the still";
    animation::set_reduced_motion(false);
    animation::set_frame_source(nullptr);
    EXPECT_EQ(badge.hero_image_url(), "s.png") << "the player has no frame yet";
    EXPECT_EQ(read(R"({"badge_id": 1, "current_tier": "t2", "tiers": [{"key": "t2", "simple_icon_url": "t2.png"}]})")
                  ->hero_image_url(),
              "t2.png");
    EXPECT_EQ(read(R"({"badge_id": 1})")->hero_image_url(), std::nullopt);
}

// Seven badges with the limit 6: the seventh is never asked for; one still
// loading keeps the row back, a failed one does not; a tier without an icon
// asks for the badge's own.
TEST(EarnableBadges, IconsAreReadyOnlyWhenNoneOfTheFirstSixIsStillLoading) {
    std::vector<EarnableBadge> badges;
    for (int i = 0; i < 7; ++i) badges.push_back(*read(fmt_badge(i)));
    badges[2] = *read(R"({"badge_id": 2, "simple_icon_url": "own2.png", "current_tier": "t",
                         "tiers": [{"key": "t"}]})");
    badges[4].icon_url.reset();  // no icon at all: skipped
    std::vector<std::string> asked;
    std::string pending = "icon5.png", failed = "icon3.png";
    kestrava::ui::set_image_loader([&](std::string_view uri, ImVec2 size) {
        EXPECT_EQ(size.x, 20.0f);
        EXPECT_EQ(size.y, 20.0f);
        asked.emplace_back(uri);
        kestrava::ui::ImageResult result;
        result.state = uri == pending ? kestrava::ui::ImageState::pending
                       : uri == failed ? kestrava::ui::ImageState::failed
                                       : kestrava::ui::ImageState::ready;
        return result;
    });
    EXPECT_FALSE(kestrava::ui::profile::badge_icons_ready(badges, 6, 20, 20)) << "the sixth still loads";
    EXPECT_EQ(asked, (std::vector<std::string>{"icon0.png", "icon1.png", "own2.png", "icon3.png", "icon5.png"}));
    pending.clear();
    EXPECT_TRUE(kestrava::ui::profile::badge_icons_ready(badges, 6, 20, 20)) << "a failed icon counts as settled";
    pending = "icon6.png";
    EXPECT_TRUE(kestrava::ui::profile::badge_icons_ready(badges, 6, 20, 20)) << "the seventh is not waited for";
    kestrava::ui::set_image_loader(nullptr);
}

}  // namespace
