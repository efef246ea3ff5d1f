// The Spotify Web API calls against the loopback fake service.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "discord/http/server_base.hpp"
#include "discord/http/tests/fake_service_test.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "discord/spotify/spotify.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

using namespace discord::spotify;
using discord::http::Http;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;
using boost::json::parse;
using namespace std::chrono_literals;

TEST(SpotifyCommands, BecomeRequests) {
    struct Case {
        Command command;
        const char* method;
        const char* path;
        const char* body;
    };
    for (const auto& c : std::vector<Case>{
             {{Command::Pause{}}, "PUT", "/pause", nullptr},
             {{Command::Previous{}}, "POST", "/previous", nullptr},
             {{Command::Seek{90500}}, "PUT", "/seek?position_ms=90500", nullptr},
             {{Command::Repeat{"TRACK"}}, "PUT", "/repeat?state=off", nullptr},
             {{Command::Repeat{""}}, "PUT", "/repeat?state=off", nullptr},
             {{Command::Repeat{"context"}}, "PUT", "/repeat?state=context", nullptr},
             {{Command::Volume{150}}, "PUT", "/volume?volume_percent=100", nullptr},
             {{Command::Volume{0}}, "PUT", "/volume?volume_percent=0", nullptr},
             {{Command::PlayContext{"spotify:album:1"}}, "PUT", "/play", R"({"context_uri": "spotify:album:1"})"},
             {{Command::Transfer{"dev"}}, "PUT", "", R"({"device_ids": ["dev"], "play": false})"},
         }) {
        auto request = c.command.request();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        if (c.body) {
            ASSERT_TRUE(request.body);
            EXPECT_EQ(*request.body, parse(c.body));
        } else {
            EXPECT_FALSE(request.body);
        }
    }
}

TEST(SpotifyReaders, PlayerPlaylistsAndImages) {
    auto episode = player_from(parse(R"({"is_playing": true, "progress_ms": 5, "device": {"name": "Mac",
        "volume_percent": 80, "supports_volume": false},
        "item": {"name": "Ep", "artists": [], "show": {"name": "The Show"}, "duration_ms": 9,
                 "images": [{"url": "a", "width": 640}, {"url": "b", "width": 300}, {"url": "c", "width": 64}]}})"));
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->artists, "The Show");
    EXPECT_EQ(episode->image, "c");
    EXPECT_EQ(episode->volume, std::nullopt);
    EXPECT_EQ(episode->device, "Mac");
    EXPECT_EQ(episode->repeat_state, "off");

    auto track = player_from(parse(R"({"device": {"volume_percent": 80},
        "item": {"name": "T", "artists": [{"name": "A"}, 5, {"name": "B"}], "album": {"images": [{"url": "x"}, {"url": "y"}]}}})"));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->artists, "A, B");
    EXPECT_EQ(track->image, "x");
    EXPECT_EQ(track->volume, 80);
    EXPECT_FALSE(player_from(parse(R"({"item": null})")));

    auto lists = playlists_from(parse(R"({"items": [
        {"name": "  ", "id": "1"},
        {"name": "Mine", "id": "2", "images": [{"url": "big", "width": 640}, {"url": "small", "width": 60}]},
        {"name": "No id"}]})"));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].uri, "spotify:playlist:2");
    EXPECT_EQ(lists[0].link, "https://open.spotify.com/playlist/2");
    EXPECT_EQ(lists[0].image, "small");
    EXPECT_TRUE(lists[0].is_public);
}

class SpotifyCalls : public discord::http::testing::FakeServiceTest {
protected:
    void SetUp() override {
        FakeServiceTest::SetUp();
        server.on("GET", "/api/v9/users/@me/connections", [](const HttpRequestSeen&) {
            return HttpReply::json(200, R"([{"type": "twitch", "id": "t"}, {"type": "spotify", "id": 5}])");
        });
        server.on("GET", "/api/v9/users/@me/connections/spotify//access-token", [this](const HttpRequestSeen&) {
            return HttpReply::json(200, R"({"access_token": "tok)" + std::to_string(++tokens) + R"("})");
        });
    }

    size_t count(std::string_view path) {
        size_t n = 0;
        for (const auto& request : server.requests()) n += request.path == path;
        return n;
    }

    int tokens = 0;
};

TEST_F(SpotifyCalls, TokenIsReusedForFortyFiveMinutes) {
    EXPECT_EQ(run(spotify_token(http))->second, "tok1");
    clock->advance(2699s);
    EXPECT_EQ(run(spotify_token(http))->second, "tok1");
    clock->advance(1s);
    EXPECT_EQ(run(spotify_token(http))->second, "tok2");
    EXPECT_EQ(count("/api/v9/users/@me/connections"), 2u);
}

TEST_F(SpotifyCalls, RejectedTokenIsRenewedOnce) {
    server.on("PUT", "/v1/me/player/pause", [](const HttpRequestSeen&) { return HttpReply::json(401, "{}"); });
    auto answer = run(spotify_request(http, "PUT", server.base_url() + "/v1/me/player/pause", std::nullopt));
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_EQ(answer->status, 401);
    auto puts = server.requests();
    std::erase_if(puts, [](const auto& r) { return r.method != "PUT"; });
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[0].header("authorization"), "Bearer tok1");
    EXPECT_EQ(puts[1].header("authorization"), "Bearer tok2");
    EXPECT_EQ(puts[0].header("content-length"), "0");
    EXPECT_EQ(puts[0].header_count("content-length"), 1u);
    EXPECT_EQ(puts[0].header("user-agent"), "Kestrava/0.4.47");
}

TEST_F(SpotifyCalls, NothingPlayingAsksForTheDevices) {
    server.on("GET", "/v1/me/player", [](const HttpRequestSeen& request) {
        EXPECT_FALSE(request.header("content-length"));
        return HttpReply::json(200, "null");
    });
    server.on("GET", "/v1/me/player/devices", [](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"devices": [{"id": "d1", "name": "Mac", "is_active": true}, {"name": "x"}]})");
    });
    auto state = run(spotify_player(http, server.base_url() + "/v1"));
    ASSERT_TRUE(state) << state.error().text();
    EXPECT_FALSE(state->player);
    ASSERT_EQ(state->devices.size(), 1u);
    EXPECT_EQ(state->devices[0].name, "Mac");

    server.on("GET", "/v1/me/player", [](const HttpRequestSeen&) { return HttpReply::json(429, "{}"); });
    EXPECT_EQ(run(spotify_player(http, server.base_url() + "/v1")).error().text(),
              "Spotify asked Kestrava to slow down; trying again shortly.");
    server.on("GET", "/v1/me/player", [](const HttpRequestSeen&) { return HttpReply::json(500, "{}"); });
    EXPECT_EQ(run(spotify_player(http, server.base_url() + "/v1")).error().text(), "Spotify returned 500");
}

TEST_F(SpotifyCalls, WithoutASpotifyConnection) {
    server.on("GET", "/api/v9/users/@me/connections", [](const HttpRequestSeen&) { return HttpReply::json(200, "[]"); });
    EXPECT_EQ(run(spotify_token(http)).error().text(),
              "Connect Spotify to your account first (Settings \xe2\x86\x92 Connections).");
}

}  // namespace
