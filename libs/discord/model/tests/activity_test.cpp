#include <gtest/gtest.h>

#include <string>

#include "discord/model/activity.hpp"
#include "discord/model/origins.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::parse;
using model_test::read_error;
using model_test::read_ok;

TEST(Activity, ReadingRules) {
    EXPECT_EQ(read_ok<Activity>("{}"), Activity{});
    EXPECT_EQ(read_ok<Activity>("[]"), Activity{});
    for (const char* bad : {R"({"type": 256})", R"({"type": -1})", R"({"type": 1.5})", R"({"flags": 4294967296})",
                            R"({"name": null})", R"({"emoji": {"animated": null}})", R"({"assets": 1})"}) {
        EXPECT_FALSE(read_error<Activity>(bad).empty()) << bad;
    }
    EXPECT_EQ(read_ok<Activity>(R"({"application_id": null})").application_id, std::nullopt);
    EXPECT_EQ(read_ok<Activity>(R"({"application_id": "123"})").application_id, Id(123));
    EXPECT_EQ(read_ok<Activity>(R"({"application_id": 123})").application_id, Id(123));
    EXPECT_EQ(read_ok<Activity>(R"({"emoji": {}})").emoji, ActivityEmoji{});
    EXPECT_EQ(read_ok<Activity>(R"({"party": {"id": "abc", "size": [1, 2]}})").party->id, "abc");
    EXPECT_EQ(read_ok<Activity>(R"({"party": []})").party, ActivityParty{});
    EXPECT_EQ(ActivityParty::deserialize_value_ref(parse(R"(["a", "b"])")).error().message,
              "invalid length 2, expected fewer elements in array");
    EXPECT_EQ(read_ok<Relationship>("{}"), Relationship{});
    EXPECT_EQ(read_error<Relationship>(R"({"user_ignored": null})"), "invalid type: null, expected a boolean");
    EXPECT_EQ(read_ok<Relationship>(R"({"user": null})").user, std::nullopt);
    EXPECT_EQ(read_error<Relationship>(R"({"user": 1})"), "invalid type: integer `1`, expected struct User");
}

TEST(Activity, TimestampsAreReadLenientlyAndNeverFail) {
    struct Case {
        const char* json;
        std::optional<std::uint64_t> start;
    };
    const Case cases[] = {
        {R"("1700000000000")", 1700000000000ULL}, {R"("+12")", 12}, {"-5", 0}, {"1900.7", 1900}, {"-0.5", 0},
        {"1e30", 18446744073709551615ULL}, {"18446744073709551615", 18446744073709551615ULL},
        {R"("-12")", std::nullopt}, {R"("12 ")", std::nullopt}, {R"("18446744073709551616")", std::nullopt},
        {"true", std::nullopt}, {"null", std::nullopt}, {R"({"a": [1]})", std::nullopt}, {"[]", std::nullopt},
    };
    for (const auto& c : cases) {
        auto timestamps = read_ok<ActivityTimestamps>(std::string(R"({"start": )") + c.json + "}");
        EXPECT_EQ(timestamps.start, c.start) << c.json;
    }
    EXPECT_EQ(ActivityTimestamps::deserialize_json_str(R"({"start": 1, "start": 2})").error().message,
              "duplicate field `start`");
}

TEST(Activity, AssetUrls) {
    Activity activity;
    activity.application_id = Id(42);
    const std::string media(origins::media_proxy);
    struct Case {
        const char* key;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"mp:external/abc", media + "/external/abc"},
        {"mp:", media + "/"},
        {"mp:external/x/https/a.example/p%20q.png", media + "/external/x/https/a.example/p%20q.png"},
        {"spotify:ab67616d", std::string(origins::spotify_images) + "/image/ab67616d"},
        {"twitch:", std::string(origins::twitch_previews) + "/previews-ttv/live_user_-640x360.jpg"},
        {"twitch:someone", std::string(origins::twitch_previews) + "/previews-ttv/live_user_someone-640x360.jpg"},
        {"youtube:dQw4", std::string(origins::youtube_thumbnails) + "/vi/dQw4/hqdefault_live.jpg"},
        {"123456", std::string(origins::cdn) + "/app-assets/42/123456.png?size=160"},
        {"Spotify:x", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        // Keys other users control cannot add a query, leave the path or climb it.
        {"mp:a?b#c", media + "/a%3Fb%23c"},
        {"mp:a\\..\\b", std::nullopt},
        {"mp:../../x", std::nullopt},
        {"mp:a/%2e%2E/x", std::nullopt},
        {"mp:a%2f..%2fx", std::nullopt},
        {"spotify:..", std::nullopt},
        {"spotify:a/../../b", std::nullopt},
        {"spotify:a/b", std::string(origins::spotify_images) + "/image/a%2Fb"},
        {"mp:a\\b", media + "/a%5Cb"},
        {"youtube:x?y=1", std::string(origins::youtube_thumbnails) + "/vi/x%3Fy=1/hqdefault_live.jpg"},
        {"twitch:a b", std::string(origins::twitch_previews) + "/previews-ttv/live_user_a%20b-640x360.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(activity.asset_url(c.key), c.url) << c.key;
    EXPECT_EQ(Activity{}.asset_url("123456"), std::nullopt);
}

TEST(AppInfo, PicturesAndGameRecords) {
    const std::string cdn(origins::cdn);
    AppInfo app{.id = Id(7), .name = "", .icon = "abc", .cover_image = std::nullopt, .game_cover = std::nullopt};
    EXPECT_EQ(app.icon_url(), cdn + "/app-icons/7/abc.png?size=64");
    EXPECT_EQ(app.cover_url(), cdn + "/app-icons/7/abc.png?size=256");
    app.cover_image = "cov";
    EXPECT_EQ(app.cover_url(), cdn + "/app-icons/7/cov.png?size=256");
    app.game_cover = "https://g/c.png?v=1";
    EXPECT_EQ(app.cover_url(), "https://g/c.png?v=1?keep_aspect_ratio=true&format=webp");
    EXPECT_EQ(AppInfo{}.icon_url(), std::nullopt);
    EXPECT_EQ(AppInfo{}.cover_url(), std::nullopt);

    auto game = AppInfo::from_game(parse(R"({"id": "123", "name": "Game"})"));
    ASSERT_TRUE(game);
    EXPECT_EQ(*game, (AppInfo{.id = Id(123), .name = "Game", .icon = std::nullopt, .cover_image = std::nullopt,
                              .game_cover = std::nullopt}));
    for (const char* bad : {R"({"id": -1})", R"({"id": 1.0})", "{}", R"({"id": "-1"})", R"({"id": ""})", "[1]"}) {
        EXPECT_EQ(AppInfo::from_game(parse(bad)), std::nullopt) << bad;
    }
    auto full = AppInfo::from_game(parse(R"({"id": 5, "name": 3, "icon": {"type": "hash", "value": "h"},
        "media": {"cover_url": "c", "cover": {"type": "url", "value": "v"}}})"));
    EXPECT_EQ(full->name, "");
    EXPECT_EQ(full->icon, "h");
    EXPECT_EQ(full->game_cover, "c");
    auto cover = AppInfo::from_game(parse(R"({"id": 5, "icon": {"type": "url", "value": "h"},
        "media": {"cover": {"type": "url", "value": "v"}}})"));
    EXPECT_EQ(cover->icon, std::nullopt);
    EXPECT_EQ(cover->game_cover, "v");
}

TEST(Gif, WidthsTakeAnyNumber) {
    auto gif = read_ok<Gif>(R"({"width": 200})");
    EXPECT_EQ(gif.width, 200.0F);
    EXPECT_EQ(gif.height, 0.0F);
    EXPECT_EQ(read_error<Gif>(R"({"width": "200"})"), R"(invalid type: string "200", expected f32)");
    EXPECT_EQ(read_error<Gif>(R"({"url": null})"), "invalid type: null, expected a string");
    EXPECT_EQ(read_ok<Gif>("{}"), Gif{});
}

// The service's words are shared and other texts owned: each holder keeps its
// own text through copies, moves and reassignment, as an optional text does.
TEST(PlatformStatus, HoldsAnyTextAsAnOptionalTextDoes) {
    for (const char* text : {"online", "idle", "dnd", "offline", "", "on a console"}) {
        SCOPED_TRACE(text);
        PlatformStatus status;
        EXPECT_FALSE(status);
        status = std::string_view(text);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, text);
        EXPECT_EQ(status, std::string_view(text));

        PlatformStatus copy = status;
        status = std::string_view("online on the web");
        EXPECT_EQ(*copy, text);
        const PlatformStatus& same = copy;
        copy = same;
        EXPECT_EQ(*copy, text) << "assigned itself";
        EXPECT_NE(copy, status);
        status = copy;
        EXPECT_EQ(status, copy);

        PlatformStatus moved = std::move(copy);
        EXPECT_EQ(*moved, text);
        EXPECT_FALSE(copy) << "a moved-from status holds none";
        moved = std::nullopt;
        EXPECT_FALSE(moved);
        EXPECT_NE(moved, std::string_view(text));
    }
    auto read = read_ok<ClientStatus>(R"({"desktop": "online", "mobile": "on a console", "web": null})");
    EXPECT_EQ(read.desktop, std::string_view("online"));
    EXPECT_EQ(*read.mobile, "on a console");
    EXPECT_FALSE(read.web);
    EXPECT_FALSE(read.embedded);
    EXPECT_EQ(read_error<ClientStatus>(R"({"web": 1})"), "invalid type: integer `1`, expected a string");
}
