#include <gtest/gtest.h>

#include <string>

#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::parse;
using model_test::read_error;
using model_test::read_ok;

TEST(Channel, NullRulesAndWidths) {
    EXPECT_EQ(read_ok<Channel>("{}"), Channel{});
    auto channel = read_ok<Channel>(R"({"default_sort_order": null, "default_forum_layout": null, "message_count": null})");
    EXPECT_EQ(channel, Channel{});
    EXPECT_EQ(read_error<Channel>(R"({"bitrate": -1})"), "invalid value: integer `-1`, expected u32");
    EXPECT_EQ(read_error<Channel>(R"({"type": 256})"), "invalid value: integer `256`, expected u8");
    EXPECT_EQ(read_error<Channel>(R"({"type": 1.0})"), "invalid type: floating point `1.0`, expected u8");
    EXPECT_FALSE(read_ok<ForumTag>(R"({"moderated": null})").moderated);
    EXPECT_EQ(read_error<ForumTag>(R"({"name": null})"), "invalid type: null, expected a string");
}

TEST(Channel, OverwriteTypeIsKeptAsSent) {
    for (const char* type : {"1", R"("member")", "0", R"("role")", R"("1")", "null"}) {
        auto overwrite = read_ok<PermissionOverwrite>(std::string(R"({"type": )") + type + "}");
        EXPECT_EQ(overwrite.type, parse(type)) << type;
    }
    EXPECT_TRUE(read_ok<PermissionOverwrite>("{}").type.is_null());
    EXPECT_EQ(read_error<PermissionOverwrite>(R"({"allow": 8})"), "invalid type: integer `8`, expected a string");
}

TEST(Channel, PermissionBitsOfDecimalTexts) {
    struct Case {
        const char* text;
        std::uint64_t bits;
    };
    const Case cases[] = {{"1024", 1024},  {"", 0},  {"+8", 8},  {"-8", 0},  {" 8", 0}, {"0008", 8}, {"+", 0}, {"-", 0},
                          {"18446744073709551615", 18446744073709551615ULL}, {"18446744073709551616", 0}, {"0x10", 0}};
    for (const auto& c : cases) {
        PermissionOverwrite overwrite;
        overwrite.allow = c.text;
        overwrite.deny = c.text;
        EXPECT_EQ(overwrite.allow_bits(), c.bits) << c.text;
        EXPECT_EQ(overwrite.deny_bits(), c.bits) << c.text;
        Role role;
        role.permissions = c.text;
        EXPECT_EQ(role.permission_bits(), c.bits) << c.text;
    }
}

TEST(Guild, ReadingRules) {
    EXPECT_EQ(read_ok<Guild>("{}"), Guild{});
    auto guild = read_ok<Guild>(R"({"features": [], "roles": null})");
    EXPECT_EQ(guild.features, std::vector<std::string>{});
    EXPECT_EQ(read_ok<Guild>(R"({"features": null})").features, std::nullopt);
    EXPECT_EQ(read_error<Guild>(R"({"features": ["A", 1]})"), "invalid type: integer `1`, expected a string");
    EXPECT_EQ(read_error<Guild>(R"({"member_count": -1})"), "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(read_error<Guild>(R"({"premium_tier": 256})"), "invalid value: integer `256`, expected u8");
    EXPECT_EQ(read_error<Guild>(R"({"profile": 1})"), "invalid type: integer `1`, expected struct GuildTag");
    EXPECT_EQ(read_ok<GuildEmoji>(R"({"id": null})").id, std::nullopt);
    EXPECT_EQ(read_error<Role>(R"({"color": null})"), "invalid type: null, expected u32");
    EXPECT_EQ(read_ok<Role>("{}").permission_bits(), 0U);
}

TEST(Guild, RoleTagsMarkTheBoostersRole) {
    struct Case {
        const char* tags;
        std::optional<bool> value;
    };
    const Case cases[] = {{R"({"premium_subscriber": null})", true}, {R"({"bot_id": "1"})", false}, {"{}", false},
                          {"[1]", false}, {R"("x")", false}, {"5", false}, {"null", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(read_ok<Role>(std::string(R"({"tags": )") + c.tags + "}").tags, c.value) << c.tags;
    }
    EXPECT_EQ(read_ok<Role>("{}").tags, std::nullopt);
}

TEST(Guild, ApplyExtrasNeverRejectsTheObject) {
    Guild stored = read_ok<Guild>(R"({"banner": "b", "premium_tier": 1, "premium_subscription_count": 3,
        "premium_progress_bar_enabled": false, "features": ["OLD"], "boost_features": ["B"], "profile": {"tag": "T"}})");
    struct Case {
        const char* name;
        const char* object;
        std::function<void(Guild&)> expect;
    };
    const Case cases[] = {
        {"empty", "{}", [](Guild&) {}},
        {"not an object", "[]", [](Guild&) {}},
        {"only a name", R"({"name": "x"})", [](Guild&) {}},
        {"banner null", R"({"banner": null})", [](Guild& g) { g.banner.reset(); }},
        {"banner a number", R"({"banner": 5})", [](Guild& g) { g.banner.reset(); }},
        {"banner", R"({"banner": "n"})", [](Guild& g) { g.banner = "n"; }},
        {"tier null or negative", R"({"premium_tier": null, "premium_subscription_count": -1})", [](Guild&) {}},
        {"tier low bits", R"({"premium_tier": 258, "premium_subscription_count": 4294967297})",
         [](Guild& g) {
             g.premium_tier = 2;
             g.premium_subscription_count = 1;
         }},
        {"progress bar", R"({"premium_progress_bar_enabled": true})", [](Guild& g) { g.premium_progress_bar_enabled = true; }},
        {"features keep strings", R"({"features": ["A", 1, "B"]})",
         [](Guild& g) { g.features = std::vector<std::string>{"A", "B"}; }},
        {"features no strings", R"({"features": [1]})", [](Guild& g) { g.features = std::vector<std::string>{}; }},
        {"premium features", R"({"premium_features": {"features": ["X"]}})",
         [](Guild& g) { g.boost_features = std::vector<std::string>{"X"}; }},
        {"boost_features key", R"({"boost_features": ["Y"]})", [](Guild&) {}},
        {"profile a number", R"({"profile": 5})", [](Guild& g) { g.profile.reset(); }},
        {"profile that fails", R"({"profile": {"tag": 1}})", [](Guild& g) { g.profile.reset(); }},
        {"profile null", R"({"profile": null})", [](Guild& g) { g.profile.reset(); }},
        {"profile array", R"({"profile": ["N", "b"]})", [](Guild& g) { g.profile = GuildTag{"N", "b"}; }},
    };
    for (const auto& c : cases) {
        Guild guild = stored;
        Guild expected = stored;
        c.expect(expected);
        guild.apply_extras(parse(c.object));
        EXPECT_EQ(guild, expected) << c.name;
    }
}

TEST(Guild, ProfileBrandColour) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::uint32_t> color;
    };
    const Case cases[] = {{"#5865F2", 0x5865F2}, {"##ff0000", 0xFF0000}, {"abc", 0xABC},   {"0x10", std::nullopt},
                          {"", std::nullopt},     {"#FFFFFFFF", 0xFFFFFFFF}, {"100000000", std::nullopt},
                          {"+", std::nullopt},    {"+ff", 0xFF},         {"# 10", std::nullopt}, {"-1", std::nullopt},
                          {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        GuildProfile profile;
        profile.brand_color_primary = c.text;
        EXPECT_EQ(profile.brand_color(), c.color) << c.text.value_or("none");
    }
}
