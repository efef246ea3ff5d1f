/*
 * Checks what User derives from parsed JSON: avatar addresses, nameplate address and colour, the
 * server tag, and where null is accepted. Small JSON objects go through read_ok and an accessor's
 * result is compared; rejected input goes through read_error, whose result is the error text.
 * Default-constructed users cover the case with no data.
 */
#include <gtest/gtest.h>

#include <string>

#include "discord/model/origins.hpp"
#include "discord/model/user.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

namespace {
// Expected addresses use the same origins::cdn constant as the accessors, so the comparisons pin
// the path and query, not the host.
std::string cdn(std::string_view path) { return std::string(origins::cdn) + std::string(path); }
}  // namespace

TEST(User, AvatarOrTheDefaultAvatar) {
    EXPECT_EQ(read_ok<User>(R"({"id": "42", "avatar": "abc"})").avatar_or_default(64), cdn("/avatars/42/abc.png?size=64"));
    // An avatar that is present but empty still counts as an avatar, so the file name shrinks to
    // .png and no default is chosen.
    EXPECT_EQ(read_ok<User>(R"({"id": "42", "avatar": ""})").avatar_or_default(64), cdn("/avatars/42/.png?size=64"));
    struct Case {
        const char* discriminator;  // nullptr: absent
        int expected;
    };
    // A usable discriminator gives its number modulo 5: 7 gives 2, and +12 gives 2 because a
    // leading plus parses. Zero, empty, non-numeric and absent values, and 2^64, which overflows,
    // are marked -1 and fall back to the id rule.
    const Case cases[] = {{"0001", 1}, {"7", 2}, {"+12", 2}, {"0", -1}, {"0000", -1}, {"", -1},
                          {"abc", -1}, {"18446744073709551616", -1}, {nullptr, -1}};
    // The low bits hold 5 so that a missing shift would change the result.
    const std::uint64_t id = (std::uint64_t{9} << 22) | 5;  // id rule: 9 % 6 = 3
    for (const auto& c : cases) {
        std::string json = "{\"id\": " + std::to_string(id);
        if (c.discriminator) json += std::string(", \"discriminator\": \"") + c.discriminator + "\"";
        User user = read_ok<User>(json + "}");
        int expected = c.expected < 0 ? 3 : c.expected;
        EXPECT_EQ(user.avatar_or_default(128), cdn("/embed/avatars/" + std::to_string(expected) + ".png"))
            << (c.discriminator ? c.discriminator : "absent");
    }
    EXPECT_EQ(User{}.avatar_or_default(1), cdn("/embed/avatars/0.png"));
}

TEST(User, NameplateImageAndColour) {
    auto with_nameplate = [](const char* nameplate) {
        return read_ok<User>(std::string(R"({"collectibles": {"nameplate": )") + nameplate + "}}");
    };
    EXPECT_EQ(with_nameplate(R"({"asset": "a/b/", "palette": "bubble_gum"})").nameplate_url(),
              cdn("/assets/collectibles/a/b/static.png"));
    EXPECT_EQ(with_nameplate(R"({"asset": "a/b", "palette": "bubble_gum"})").nameplate_url(),
              cdn("/assets/collectibles/a/b/static.png"));
    EXPECT_EQ(with_nameplate(R"({"asset": "x", "palette": "bubble_gum"})").nameplate_color(), 0xDC3E97U);
    // Black is a real colour of value 0 and must stay distinct from having no colour.
    EXPECT_EQ(with_nameplate(R"({"asset": "x", "palette": "black"})").nameplate_color(), 0x000000U);
    // Palette names match exactly: a capital letter or a trailing space is enough to lose the
    // colour.
    for (const char* palette : {R"("Bubble_Gum")", R"("sky ")", R"("rainbow")", "null"}) {
        EXPECT_EQ(with_nameplate((std::string(R"({"asset": "x", "palette": )") + palette + "}").c_str()).nameplate_color(),
                  std::nullopt)
            << palette;
    }
    auto empty_asset = with_nameplate(R"({"asset": "", "palette": "sky"})");
    EXPECT_EQ(empty_asset.nameplate_color(), std::nullopt);
    EXPECT_EQ(empty_asset.nameplate_url(), std::nullopt);
    EXPECT_EQ(User{}.nameplate_url(), std::nullopt);
}

TEST(User, ServerTagPrefersPrimaryGuildEvenWhenItShowsNothing) {
    auto tag_of = [](const char* json) { return read_ok<User>(json).server_tag(); };
    EXPECT_EQ(tag_of(R"({"primary_guild": {}, "clan": {"tag": "CLAN"}})"), std::nullopt);
    // identity_enabled is missing here and the tag still shows, since only false hides it.
    auto clan_only = tag_of(R"({"clan": {"tag": "CLAN", "identity_guild_id": "7", "badge": "h"}})");
    ASSERT_TRUE(clan_only);
    EXPECT_EQ(clan_only->first, "CLAN");
    EXPECT_EQ(clan_only->second, cdn("/guild-tag-badges/7/h.png?size=32"));
    EXPECT_EQ(tag_of(R"({"primary_guild": {"tag": "T", "identity_enabled": false}})"), std::nullopt);
    EXPECT_EQ(tag_of(R"({"primary_guild": {"tag": ""}})"), std::nullopt);

    // The badge address needs both a guild id and a badge. With either one missing the tag is
    // still returned, just without an address.
    auto no_guild = read_ok<User>(R"({"primary_guild": {"tag": "T", "badge": "h", "identity_enabled": true}})");
    ASSERT_TRUE(no_guild.server_tag());
    EXPECT_EQ(no_guild.server_tag()->second, std::nullopt);
    EXPECT_EQ(no_guild.server_tag_guild(), std::nullopt);
    auto with_guild = read_ok<User>(R"({"primary_guild": {"tag": "T", "identity_guild_id": "9"}})");
    EXPECT_EQ(with_guild.server_tag()->second, std::nullopt);
    EXPECT_EQ(with_guild.server_tag_guild(), Id(9));
    // Without a tag the guild is withheld too, although its id is present.
    EXPECT_EQ(read_ok<User>(R"({"primary_guild": {"identity_guild_id": "9"}})").server_tag_guild(), std::nullopt);
}

TEST(User, NullOnlyWhereTheTableAllowsIt) {
    EXPECT_EQ(read_ok<User>(R"({"id": "1"})").username, "");
    for (const char* key : {"username", "bot", "system", "public_flags", "id"}) {
        EXPECT_FALSE(read_error<User>(std::string("{\"") + key + "\": null}").empty()) << key;
    }
    EXPECT_EQ(read_error<User>(R"({"avatar_decoration_data": {"asset": null}})"), "invalid type: null, expected a string");
    // Explicit nulls for optional members give the same user as leaving the keys out.
    auto user = read_ok<User>(R"({"global_name": null, "premium_type": null, "clan": null, "bio": null})");
    EXPECT_EQ(user, User{});
}
