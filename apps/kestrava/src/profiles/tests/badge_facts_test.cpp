#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <date/tz.h>

#include "profiles/badge_facts.hpp"

namespace {

namespace profiles = kestrava::profiles;
using kestrava::EarnableBadge;
using kestrava::EarnableBadgeTier;

EarnableBadgeTier tier(std::string key, unsigned rarity, std::optional<std::string> icon = std::nullopt) {
    EarnableBadgeTier out;
    out.key = std::move(key);
    out.rarity = static_cast<std::uint8_t>(rarity);
    out.icon_url = std::move(icon);
    return out;
}

TEST(BadgeFacts, RarityFollowsTheShownTierAndZeroReadsAsCommon) {
    struct Case {
        unsigned rarity;
        std::string_view label;
    };
    for (const auto& [rarity, label] : {Case{0, "COMMON"}, Case{1, "COMMON"}, Case{2, "RARE"}, Case{3, "EPIC"}, Case{4, "EPIC"},
                                        Case{5, "MYTHIC"}, Case{9, "MYTHIC"}}) {
        EarnableBadge badge;
        badge.tiers = {tier("a", rarity)};
        EXPECT_EQ(profiles::rarity_style(profiles::shown_rarity(badge)).label, label) << rarity;
    }
    EarnableBadge badge;
    badge.tiers = {tier("a", 1), tier("b", 2), tier("c", 5)};
    badge.current_tier = "b";
    badge.next_tier = "c";
    badge.owned = true;
    EXPECT_EQ(profiles::shown_rarity(badge), 2u) << "an owned badge shows its current tier";
    badge.owned = false;
    EXPECT_EQ(profiles::shown_rarity(badge), 5u) << "another shows the next tier";
    badge.next_tier = "missing";
    EXPECT_EQ(profiles::shown_rarity(badge), 1u) << "a tier not found falls back to the first";
    EarnableBadge plain;
    EXPECT_EQ(profiles::rarity_style(profiles::shown_rarity(plain)).label, "COMMON") << "no tiers, rarity 0";
    EXPECT_EQ(profiles::rarity_style(2).left_border, 0x5865F2FFu);
    EXPECT_EQ(profiles::rarity_style(2).right_border, 0x2D35ADFFu);
}

TEST(BadgeFacts, TheUnlockDateIsTheCurrentTiersThenObtainedAtAndOnlyWhenOwned) {
    EarnableBadge badge;
    badge.owned = true;
    badge.current_tier = "t2";
    badge.obtained_at = "2025-01-01T00:00:00+00:00";
    badge.tier_obtained_at = {{"t1", "2024-01-01T00:00:00+00:00"}, {"t2", "2026-12-05T23:30:00+00:00"}};
    EXPECT_EQ(profiles::unlock_date_text(badge), "2026-12-05T23:30:00+00:00");
    badge.tier_obtained_at.pop_back();
    EXPECT_EQ(profiles::unlock_date_text(badge), "2025-01-01T00:00:00+00:00");
    badge.owned = false;
    EXPECT_EQ(profiles::unlock_date_text(badge), std::nullopt);

    const kestrava::i18n::Clock utc{};
    EXPECT_EQ(profiles::unlocked_date("2026-12-05T23:30:00+00:00", utc), "05/12/26");
    EXPECT_EQ(profiles::unlocked_date("2026-12-05T23:30:00-02:00", utc), "06/12/26") << "read as the instant it names";
    EXPECT_EQ(profiles::unlocked_date("yesterday", utc), "");
}

TEST(BadgeFacts, CallsToActionByIdAndWhereEachLeads) {
    struct Case {
        std::uint32_t id;
        bool owned;
        std::optional<std::string_view> label;
        std::optional<std::uint8_t> tab;
    };
    for (const auto& c : {Case{1, false, "Get Zovar", 0}, Case{1, true, "Zovar Home", 0}, Case{12, false, "Boost a server", std::nullopt},
                          Case{12, true, "Manage Boosts", std::nullopt}, Case{14, true, "Quests Home", 2}, Case{16, false, "Orbs Shop", 1},
                          Case{17, true, "Send Gift", 0}, Case{22, true, "Work with Us", std::nullopt}, Case{13, true, std::nullopt, 0}}) {
        EarnableBadge badge;
        badge.badge_id = c.id;
        badge.owned = c.owned;
        const auto cta = profiles::call_to_action(badge);
        EXPECT_EQ(cta ? std::optional(cta->label) : std::nullopt, c.label) << c.id;
        EXPECT_EQ(profiles::store_tab_of(profiles::destination_of(c.id)), c.tab) << c.id;
    }
    EXPECT_EQ(profiles::destination_of(12), profiles::BadgeDestination::server_boost);
    EXPECT_EQ(profiles::destination_of(22), profiles::BadgeDestination::careers);
    EXPECT_TRUE(profiles::careers_url().ends_with("/careers"));
}

TEST(BadgeFacts, ProgressFillsTheBarWithinItsEnds) {
    struct Case {
        double current, floor, threshold;
        float fraction;
    };
    for (const auto& c : {Case{5, 0, 10, 0.5f}, Case{15, 0, 10, 1.0f}, Case{-1, 0, 10, 0.0f}, Case{3.5, 3, 3, 0.5f}}) {
        kestrava::EarnableBadgeProgress progress{.current = c.current, .floor = c.floor, .threshold = c.threshold, .progress_text = {}};
        EXPECT_FLOAT_EQ(profiles::progress_fraction(progress), c.fraction) << c.current << " of " << c.threshold;
    }
}

TEST(BadgeFacts, TileIconsAndNewDots) {
    EarnableBadge badge;
    badge.icon_url = "badge.png";
    badge.tiers = {tier("a", 1, "a.png"), tier("b", 2, "b.png")};
    badge.next_tier = "b";
    EXPECT_EQ(profiles::tile_icon(badge), "b.png") << "not owned: the next tier's";
    badge.next_tier = "nowhere";
    EXPECT_EQ(profiles::tile_icon(badge), "a.png") << "a next tier that names no tier: the first";
    badge.tiers.front().icon_url.reset();
    EXPECT_EQ(profiles::tile_icon(badge), "badge.png") << "a tier without an icon: the badge's";

    const std::set<std::uint32_t> seen{18};
    EXPECT_TRUE(profiles::shows_new_dot(19, false, seen));
    EXPECT_FALSE(profiles::shows_new_dot(19, true, seen)) << "the selected tile";
    EXPECT_FALSE(profiles::shows_new_dot(18, false, seen)) << "seen";
    EXPECT_FALSE(profiles::shows_new_dot(5, false, seen)) << "only 18 to 21 are tracked";
    EXPECT_FALSE(profiles::shows_new_dot(22, false, seen));
}

TEST(BadgeFacts, TheMenuKeepsThePinnedAndTheProductBadgeVisible) {
    const auto pinned = profiles::tile_menu_rows(22, false);
    EXPECT_FALSE(pinned.move);
    EXPECT_FALSE(pinned.hide);
    EXPECT_EQ(pinned.hide_reason, "Badge is always visible and appears first");
    const auto first = profiles::tile_menu_rows(1, false);
    EXPECT_TRUE(first.move);
    EXPECT_FALSE(first.hide);
    EXPECT_EQ(first.hide_reason, "Badge is always visible");
    const auto hidden = profiles::tile_menu_rows(5, true);
    EXPECT_FALSE(hidden.move) << "a hidden badge is not moved";
    EXPECT_TRUE(hidden.hide);
}

TEST(BadgeFacts, TheUnsavedBarIsCentredAndAtMost700Wide) {
    EXPECT_FLOAT_EQ(profiles::unsaved_bar_rect(500, 800).width, 460);
    EXPECT_FLOAT_EQ(profiles::unsaved_bar_rect(1200, 800).width, 700);
    EXPECT_FLOAT_EQ(profiles::unsaved_bar_rect(1200, 800).x, 250);
    EXPECT_FLOAT_EQ(profiles::unsaved_bar_rect(1200, 800).y, 800 - 20 - 54);
}

TEST(BadgeFacts, SeniorityByTheFixedDatesThenByAge) {
    constexpr std::int64_t kDay = 86400, kLater = 1803945599 + 1;
    struct Case {
        std::int64_t since, now;
        std::string_view label;
    };
    for (const auto& c : {Case{1796169599, 1796169599, "Pioneer"}, Case{1796169600, 1796169600, "True Supporter"},
                          Case{1796774400, 1796774400, "Early Adopter"}, Case{kLater, kLater + kDay, "Newcomer"},
                          Case{kLater, kLater + 30 * kDay, "Regular"}, Case{kLater, kLater + 182 * kDay, "Veteran"},
                          Case{kLater, kLater + 365 * kDay, "Legend"}, Case{kLater + kDay, kLater, "Newcomer"}})
        EXPECT_EQ(profiles::seniority_label(c.since, c.now), c.label) << c.since << " at " << c.now;
}

EarnableBadgeTier named_tier(std::string key, std::string name) {
    EarnableBadgeTier out = tier(std::move(key), 1);
    out.name = std::move(name);
    return out;
}

// The tooltip's heading: a named current tier puts the badge's name above
// the tier's, except on Zovar (id 1), whose title carries both.
TEST(BadgeFacts, TheTooltipTitleByTierAndId) {
    struct Case {
        std::uint32_t id;
        std::optional<std::string> current;
        std::optional<std::string> badge_name;
        std::string title;
        bool black_italic;
    };
    for (const auto& c : {Case{1, "gold", std::nullopt, "Zovar Gold", true}, Case{2, "gold", "Zovar", "Gold", false},
                          Case{2, "unnamed", std::nullopt, "Zovar", false}, Case{2, "missing", std::nullopt, "Zovar", false},
                          Case{2, std::nullopt, std::nullopt, "Zovar", false}}) {
        EarnableBadge badge;
        badge.badge_id = c.id;
        badge.name = "Zovar";
        badge.current_tier = c.current;
        badge.tiers = {named_tier("unnamed", ""), named_tier("gold", "Gold")};
        const auto title = profiles::tooltip_title(badge);
        EXPECT_EQ(title.badge_name, c.badge_name) << c.id << " " << c.current.value_or("-");
        EXPECT_EQ(title.title, c.title) << c.id << " " << c.current.value_or("-");
        EXPECT_EQ(title.black_italic, c.black_italic) << c.id;
    }
}

// The client's own badge: its tier is the seniority (key untranslated), its
// line the local date of `since`; a date the calendar cannot hold is left out.
TEST(BadgeFacts, TheProductBadgeRecord) {
    using namespace std::chrono;
    const std::int64_t since = 1803945599 + 1 + 40 * 86400;  // 11/04/2027 00:00 UTC
    const kestrava::i18n::Clock utc{.zone = nullptr, .now = sys_seconds(seconds(since + 200 * 86400))};
    const auto badge = profiles::product_badge(since, utc);
    EXPECT_EQ(badge.badge_id, 0xFFFFFFFFu);
    EXPECT_EQ(badge.name, "Kestrava");
    EXPECT_EQ(badge.info_label, "User since 11/04/2027");
    EXPECT_EQ(badge.static_icon_url, std::string(profiles::kProductBadgeImage));
    EXPECT_TRUE(badge.owned);
    EXPECT_EQ(badge.current_tier, "Veteran");
    ASSERT_EQ(badge.tiers.size(), 1u);
    EXPECT_EQ(badge.tiers[0].key, "Veteran");
    EXPECT_TRUE(badge.tiers[0].owned);
    EXPECT_EQ(profiles::tooltip_title(badge).badge_name, "Kestrava");
    EXPECT_EQ(profiles::tooltip_title(badge).title, "Veteran");

    const kestrava::i18n::Clock sao_paulo{.zone = date::locate_zone("America/Sao_Paulo"), .now = utc.now};
    EXPECT_EQ(profiles::product_badge(since, sao_paulo).info_label, "User since 10/04/2027") << "the local day";
    EXPECT_EQ(profiles::product_badge(INT64_MAX / 2, utc).info_label, "User since ");
}

TEST(BadgeFacts, TheArrowStays14InsideTheTooltip) {
    EXPECT_FLOAT_EQ(profiles::arrow_tip_x(100, 0, 200), 100);
    EXPECT_FLOAT_EQ(profiles::arrow_tip_x(3, 0, 200), 14) << "a badge near the screen's left edge";
    EXPECT_FLOAT_EQ(profiles::arrow_tip_x(199, 0, 200), 186);
}

TEST(BadgeFacts, AProfileShowsTheOwnedBadgesNotHidden) {
    std::vector<EarnableBadge> list(4);
    for (std::uint32_t i = 0; i < 4; ++i) list[i].badge_id = i + 1;
    list[0].owned = list[1].owned = list[3].owned = true;
    list[1].hidden = true;
    const auto shown = profiles::shown_on_profile(list);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].badge_id, 1u);
    EXPECT_EQ(shown[1].badge_id, 4u);
}

}  // namespace
