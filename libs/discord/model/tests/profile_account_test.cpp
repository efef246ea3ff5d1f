/*
 * Checks how user profiles and connected accounts are read from JSON and what they derive from the
 * result: banner links, theme colours, game ids and links to public pages. Fixtures pass through
 * read_ok and read_error, which also require the input forms to agree, and the derived value is
 * then taken from the record returned. The account link cases set the fields directly instead,
 * since link() depends only on type, id and name there.
 */
#include <gtest/gtest.h>

#include <string>

#include "discord/model/connected_account.hpp"
#include "discord/model/origins.hpp"
#include "discord/model/profile.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

TEST(UserProfile, ReadingRules) {
    EXPECT_EQ(read_ok<UserProfile>("{}"), UserProfile{});
    // These keys refuse null, unlike the ones in the next check, which read it as absent. Only the
    // presence of an error is tested, because the wording depends on the kind each key expects.
    for (const char* key : {"user", "badges", "widgets", "mutual_friends"}) {
        EXPECT_FALSE(read_error<UserProfile>(std::string("{\"") + key + "\": null}").empty()) << key;
    }
    EXPECT_EQ(read_ok<UserProfile>(R"({"user_profile": null, "guild_member_profile": null, "guild_member": null,
                                      "premium_since": null, "mutual_friends_count": null})"),
              UserProfile{});
    // Each list holds one element that is not a u32: a string, a fraction, 2^32 (one above the
    // largest u32) and null. One bad element fails the whole profile.
    for (const char* colors : {R"(["1"])", "[1.5]", "[4294967296]", "[null]"}) {
        EXPECT_FALSE(read_error<UserProfile>(std::string(R"({"user_profile": {"theme_colors": )") + colors + "}}").empty())
            << colors;
    }
    // An empty list is kept as a list that is present. theme_colors() relies on this to tell "set
    // to nothing" from "not set".
    EXPECT_EQ(read_ok<UserProfile>(R"({"user_profile": {"theme_colors": []}})").user_profile->theme_colors,
              std::vector<std::uint32_t>{});
    EXPECT_EQ(read_error<UserProfile>(R"({"user_profile": {"theme_colors": 5}})"),
              "invalid type: integer `5`, expected a sequence");
}

TEST(UserProfile, BannerUrl) {
    const std::string cdn(origins::cdn);
    // The "a_" prefix selects .gif; other banner hashes get .png.
    EXPECT_EQ(read_ok<UserProfile>(R"({"user": {"id": "42"}, "user_profile": {"banner": "a_1f"}})").banner_url(),
              cdn + "/banners/42/a_1f.gif?size=600");
    EXPECT_EQ(read_ok<UserProfile>(R"({"user": {"id": "42"}, "user_profile": {"banner": "a"}})").banner_url(),
              cdn + "/banners/42/a.png?size=600");
    // With no banner in user_profile, the one on the user itself is used.
    EXPECT_EQ(read_ok<UserProfile>(R"({"user": {"id": "1", "banner": "u"}, "user_profile": {}})").banner_url(),
              cdn + "/banners/1/u.png?size=600");
    // A banner found only in the server profile gives no link.
    EXPECT_EQ(read_ok<UserProfile>(R"({"guild_member_profile": {"banner": "g"}, "user_profile": {}})").banner_url(),
              std::nullopt);
}

TEST(UserProfile, ThemeColoursPreferTheServerProfile) {
    auto colors = [](const char* json) { return read_ok<UserProfile>(json).theme_colors(); };
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    // A server list that is present but empty still wins, so the user's [1, 2] is not used and
    // there is no pair.
    EXPECT_EQ(colors(R"({"guild_member_profile": {"theme_colors": []}, "user_profile": {"theme_colors": [1, 2]}})"),
              std::nullopt);
    // A single colour fills both halves of the pair, and colours after the second are dropped.
    EXPECT_EQ(colors(R"({"user_profile": {"theme_colors": [5]}})"), (Pair{5, 5}));
    EXPECT_EQ(colors(R"({"user_profile": {"theme_colors": [1, 2, 3]}})"), (Pair{1, 2}));
    // Here the server profile exists but has no theme_colors, so the user's list is used.
    EXPECT_EQ(colors(R"({"guild_member_profile": {}, "user_profile": {"theme_colors": [7, 8]}})"), (Pair{7, 8}));
    EXPECT_EQ(colors(R"({"guild_member_profile": {"theme_colors": [9]}, "user_profile": {"theme_colors": [7, 8]}})"),
              (Pair{9, 9}));
    EXPECT_EQ(colors("{}"), std::nullopt);
}

TEST(UserProfile, GameIdsFavouritesFirstEachOnce) {
    // Favourites come first although their widget is second: 9 and 3. The played games then add
    // only 7, since 9 is already in the list. A game without an id or with id 0 is dropped, and so
    // are widgets whose type is not an exact match, such as "Favorite_games".
    auto profile = read_ok<UserProfile>(R"({"widgets": [
        {"data": {"type": "played_games", "games": [{"game_id": "7"}, {"game_id": "9"}]}},
        {"data": {"type": "favorite_games", "games": [{"game_id": "9"}, {"game_id": 3}, {}, {"game_id": 0}]}},
        {"data": {"type": "Favorite_games", "games": [{"game_id": "11"}]}},
        {"data": {"type": "recent_games", "games": [{"game_id": "12"}]}}]})");
    EXPECT_EQ(profile.game_ids(), (std::vector<Id>{Id(9), Id(3), Id(7)}));
    EXPECT_TRUE(UserProfile{}.game_ids().empty());
}

TEST(ConnectedAccount, ReadingRules) {
    EXPECT_EQ(read_ok<ConnectedAccount>("{}"), ConnectedAccount{});
    EXPECT_EQ(ConnectedAccount{}.link(), std::nullopt);
    // This id is plain text, not a snowflake, so a number is refused.
    EXPECT_EQ(read_error<ConnectedAccount>(R"({"id": 5})"), "invalid type: integer `5`, expected a string");
    // Metadata is kept as whatever JSON value was sent, even a bare number.
    EXPECT_EQ(*read_ok<ConnectedAccount>(R"({"metadata": 3})").metadata, boost::json::value(3));
}

TEST(ConnectedAccount, LinksToPublicPages) {
    struct Case {
        const char* type;
        const char* id;
        const char* name;
        std::optional<std::string> link;
    };
    // The type is matched exactly, so "Steam" and "steam " give no link. Some services use the id
    // (steam, roblox, bluesky), others the name (twitch, github, letterboxd, tiktok). Text is
    // percent-encoded byte by byte, so "\xC3\x9C" becomes %C3%9C. For github a colon is encoded
    // too, while for bluesky it stays, as in "did:plc:xyz"; a "%" is encoded again, so "a%3Ab"
    // becomes "a%253Ab".
    const Case cases[] = {
        {"steam", "76561198", "n", "https://steamcommunity.com/profiles/76561198"},
        {"twitch", "1", "a b", "https://www.twitch.tv/a%20b"},
        {"twitch", "1", "\xC3\x9C", "https://www.twitch.tv/%C3%9C"},
        {"github", "1", "a:b", "https://github.com/a%3Ab"},
        {"roblox", "", "n", "https://www.roblox.com/users//profile"},
        {"letterboxd", "1", "me", "https://letterboxd.com/me/"},
        {"tiktok", "1", "me", "https://www.tiktok.com/@me"},
        {"bluesky", "did:plc:xyz", "n", "https://bsky.app/profile/did:plc:xyz"},
        {"bluesky", "a%3Ab", "n", "https://bsky.app/profile/a%253Ab"},
        {"domain", "example.com", "ignored", "https://example.com/"},
        {"Steam", "1", "n", std::nullopt},
        {"steam ", "1", "n", std::nullopt},
        {"facebook", "1", "n", std::nullopt},
        // The domain becomes the host: anything but a plain host name gives no link.
        {"domain", "evil.com/path", "n", std::nullopt},
        {"domain", "discord.com@evil.com", "n", std::nullopt},
        {"domain", "a.com?x=1", "n", std::nullopt},
        {"domain", "a.com:8080", "n", std::nullopt},
        {"domain", "a..com", "n", std::nullopt},
        {"domain", "", "n", std::nullopt},
    };
    for (const auto& c : cases) {
        ConnectedAccount account;
        account.type = c.type;
        account.id = c.id;
        account.name = c.name;
        EXPECT_EQ(account.link(), c.link) << c.type << " " << c.id;
    }
}
