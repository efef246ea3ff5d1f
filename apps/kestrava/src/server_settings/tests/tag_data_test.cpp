// A server tag's badges by pack, its colours and the body that saves it.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "server_settings/draft.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/tag_data.hpp"

namespace {

namespace ss = kestrava::server_settings;
using Features = std::optional<std::vector<std::string>>;

// Reduces the locked entries to their badge numbers, keeping their order, so they compare with a
// plain list.
std::vector<std::uint8_t> locked_badges(const ss::TagBadgeSets& sets) {
    std::vector<std::uint8_t> out;
    for (const auto& locked : sets.locked) out.push_back(locked.badge);
    return out;
}

TEST(TagBadges, PacksUnlockTheirBadges) {
    // The ten badges open to a server without packs, in the order the function returns them, which
    // is not numeric.
    const std::vector<std::uint8_t> base{6, 0, 7, 8, 1, 2, 4, 5, 9, 3};
    // Unknown features count as no packs: badges 21 to 40 are all locked, twenty in total.
    const auto none = ss::badge_sets(std::nullopt);
    EXPECT_EQ(none.unlocked, base);
    ASSERT_EQ(none.locked.size(), 20u);
    EXPECT_EQ(none.locked.front().badge, 21);
    EXPECT_EQ(none.locked.front().pack, "Pet Badge Pack");
    EXPECT_EQ(none.locked.back().badge, 40);

    // The pack is named twice on purpose. Its badges 26 to 30 must be added once, after the base
    // ones, and must leave the locked list.
    const auto flex = ss::badge_sets(Features{{"GUILD_TAGS", "GUILD_TAGS_BADGE_PACK_FLEX", "GUILD_TAGS_BADGE_PACK_FLEX"}});
    auto expected = base;
    for (std::uint8_t b = 26; b <= 30; ++b) expected.push_back(b);
    EXPECT_EQ(flex.unlocked, expected);
    EXPECT_EQ(locked_badges(flex), (std::vector<std::uint8_t>{21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));

    // Feature names match whole and by case. A prefix or a longer name unlocks nothing.
    for (const auto& near : {"guild_tags_badge_pack_flex", "GUILD_TAGS_BADGE_PACK_FLEX_2", "GUILD_TAGS_BADGE_PACK"}) {
        const auto sets = ss::badge_sets(Features{{near}});
        EXPECT_EQ(sets.unlocked, base) << near;
        EXPECT_EQ(sets.locked.size(), 20u) << near;
    }
}

TEST(TagBadges, TheSaveBody) {
    ss::TagForm tag;
    tag.tag = "CRAB";
    tag.enabled = true;
    tag.badge = 5;
    // The colour is written with all six digits, so 0x0000FF becomes "#0000ff" with its leading
    // zeros. The secondary colour is unset and goes as null.
    tag.badge_color_primary = 0x0000FF;
    EXPECT_EQ(boost::json::value(ss::profile_patch_body(tag)),
              boost::json::parse(R"({"tag":"CRAB","badge":5,"badge_color_primary":"#0000ff","badge_color_secondary":null})"));
    // Turning the tag off sends null though the text is still "CRAB", so the form can keep what
    // was typed.
    tag.enabled = false;
    tag.badge.reset();
    EXPECT_EQ(boost::json::value(ss::profile_patch_body(tag)),
              boost::json::parse(R"({"tag":null,"badge":null,"badge_color_primary":"#0000ff","badge_color_secondary":null})"))
        << "off: null whatever the text";
    tag.enabled = true;
    tag.tag.clear();
    EXPECT_EQ(ss::profile_patch_body(tag).at("tag"), "") << "an empty tag goes as it is";
}

TEST(TagBadges, BadgeColoursAreSixDigits) {
    struct Case {
        std::string_view typed;
        std::optional<std::uint32_t> colour;
    };
    // Spaces and leading # signs are stripped, even two of them, and exactly six hex digits must
    // remain. Three-digit shorthand is not expanded.
    const Case cases[] = {{"#00ff00", 0x00FF00}, {"00ff00", 0x00FF00}, {" ##00FF00 ", 0x00FF00},
                          {"#0f0", std::nullopt}, {"#00ff0", std::nullopt}, {"#00fg00", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ss::parse_hex_color6(c.typed), c.colour) << c.typed;
    // 65280 equals 0x00FF00, a valid colour by value. It is refused because it arrives as a
    // number.
    const auto profile = boost::json::parse(R"({"tag":"CRAB","badge_color_primary":"#0f0","badge_color_secondary":65280})");
    const auto form = ss::TagForm::from_json(profile);
    EXPECT_FALSE(form.badge_color_primary) << "three digits are refused";
    EXPECT_FALSE(form.badge_color_secondary) << "only a text is a colour";
}

// Only a non-negative whole number is a badge, kept by its low 8 bits.
TEST(TagBadges, TheBadgeIsAWholeNumberKeptByItsLowBits) {
    struct Case {
        std::string_view badge;
        std::optional<std::uint8_t> read;
    };
    // 262 is 256 + 6 and 4294967302 is 2^32 + 6, so both keep 6 in their low 8 bits. 6.0 is
    // refused because JSON reads it as a double.
    const Case cases[] = {{"6", 6},       {"0", 0},   {"262", 6}, {"4294967302", 6}, {"-1", std::nullopt},
                          {"\"6\"", std::nullopt}, {"6.0", std::nullopt}, {"null", std::nullopt}};
    for (const auto& c : cases) {
        // The case's text is pasted in raw, so that "6" with its quotes arrives as a string and
        // 6.0 keeps its decimal point.
        const auto profile = boost::json::parse(R"({"tag":"CRAB","badge":)" + std::string(c.badge) + "}");
        EXPECT_EQ(ss::TagForm::from_json(profile).badge, c.read) << c.badge;
    }
}

TEST(TagBadges, ScaledColours) {
    const kestrava::ui::Color32 colour{200, 100, 50, 255};
    EXPECT_EQ(ss::scale_colour(colour, 1.0f), colour);
    // A factor this near to 1 changes no channel: 200 * 0.9995 is 199.9, which is 200 again.
    EXPECT_EQ(ss::scale_colour(colour, 0.9995f), colour);
    // Alpha is scaled along with the colours, and 127.5 rounds up to 128.
    EXPECT_EQ(ss::scale_colour(colour, 0.5f), (kestrava::ui::Color32{100, 50, 25, 128}));
    // A negative factor gives full transparency and must not wrap round in the 8-bit channels.
    EXPECT_EQ(ss::scale_colour(colour, -1.0f), kestrava::ui::Color32::transparent());
}

}  // namespace
