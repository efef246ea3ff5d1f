// The Server Insights page's tiles and note, read from the counts answer.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/insights_page.hpp"

namespace settings_test {
namespace {

// Pulls out the value text of the four tiles in array order, so the test can compare by index: 0
// members, 1 online count, 2 boosts with their level, 3 the creation date worked out from the
// guild id.
std::vector<std::string> values(const std::array<ss::InsightTile, 4>& tiles) {
    std::vector<std::string> out;
    for (const auto& tile : tiles) out.push_back(tile.value);
    return out;
}

TEST(InsightsTiles, CountsAreGroupedAndBoostsNameTheirLevel) {
    // GET /guilds/{id}?with_counts=true: the guild with its approximate counts.
    const auto counts = boost::json::parse(R"({"id":"175928847299117063","approximate_member_count":1234567,
        "approximate_presence_count":999,"premium_subscription_count":14,"premium_tier":3,"features":[]})");
    // The documented snowflake 175928847299117063 was made on 30 April 2016 (UTC).
    const auto tiles = ss::insights_tiles(counts, Id(175928847299117063ull));
    const auto shown = values(tiles);
    EXPECT_EQ(shown[0], "1,234,567");
    EXPECT_EQ(shown[1], "999");
    EXPECT_EQ(shown[2], "14 (Level 3)");
    // Just the year is looked for, so the rest of the date's wording is not pinned down here.
    EXPECT_NE(shown[3].find("2016"), std::string::npos) << shown[3];
    EXPECT_EQ(tiles[0].label, "MEMBERS");
    // An object without counts must still give readable tiles: a missing number reads as 0 and a
    // missing tier as level 0.
    const auto empty = values(ss::insights_tiles(boost::json::parse("{}"), Id(kGuild)));
    EXPECT_EQ(empty[0], "0");
    EXPECT_EQ(empty[2], "0 (Level 0)");
}

TEST(InsightsTiles, APartneredServerGetsTheLongerNote) {
    const auto note = [](std::string_view json) { return ss::insights_note_text(boost::json::parse(json)); };
    // The baseline is taken from a guild that has a feature but not the partner one, so the checks
    // below show that the longer note depends on the partner mark and not on the list merely
    // having entries.
    const std::string_view plain = note(R"({"features":["COMMUNITY"]})");
    EXPECT_EQ(plain.find("Partner"), std::string::npos);
    // Either mark is enough alone: the boolean without a features list, or the feature without the
    // boolean.
    EXPECT_NE(note(R"({"partnered":true})").find("Partner program"), std::string::npos);
    EXPECT_NE(note(R"({"features":["PARTNERED"]})").find("Partner program"), std::string::npos);
    EXPECT_EQ(note(R"({"partnered":"yes"})"), plain) << "only a boolean counts";
}

}  // namespace
}  // namespace settings_test
