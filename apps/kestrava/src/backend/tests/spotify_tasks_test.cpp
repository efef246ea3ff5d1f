// The Spotify player tasks against the fake service and its Spotify stand-in.

#include <gtest/gtest.h>

#include "backend/spotify_tasks.hpp"
#include "discord/spotify/spotify.hpp"
#include "support/fake_service/spotify_stand_in.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using test_support::HttpReply;
namespace json = boost::json;
namespace spotify = discord::spotify;

class SpotifyTaskTest : public ::testing::Test {
protected:
    SpotifyTaskTest() {
        spotify::set_api_base(run_.http.base_url() + std::string(test_support::kSpotifyApiPrefix));
        test_support::serve_spotify_connection(run_.http, "acct", "sp-token");
    }
    ~SpotifyTaskTest() override { spotify::set_api_base(""); }

    std::vector<test_support::HttpRequestSeen> spotify_requests() const {
        std::vector<test_support::HttpRequestSeen> found;
        for (auto& request : run_.requests())
            if (request.path.starts_with("/v1/")) found.push_back(request);
        return found;
    }

    TaskRun run_;
};

TEST_F(SpotifyTaskTest, ListenAlongStartsTheTrackOrSaysWhyNot) {
    const std::vector<std::pair<unsigned, std::optional<std::string>>> cases = {
        {204, std::nullopt},
        {403, "Listen Along: Listen Along needs Spotify Premium."},
        {404, "Listen Along: Open Spotify on one of your devices first, then try again."},
        {502, "Listen Along: Spotify returned 502"},
    };
    for (const auto& [status, toast] : cases) {
        run_.http.on("PUT", "/v1/me/player/play", [status](const auto&) { return HttpReply::empty(status); });
        auto events = run_.run(backend::listen_along_task(run_.context(), {"trk1", 61000}));
        if (toast)
            EXPECT_EQ(only<Event::Error>(events).text, *toast);
        else
            EXPECT_TRUE(events.empty());
    }
    const auto played = spotify_requests();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].header("Authorization"), "Bearer sp-token");
    EXPECT_EQ(body_of(played[0]), json::parse(R"({"position_ms":61000,"uris":["spotify:track:trk1"]})"));
}

TEST_F(SpotifyTaskTest, PlaylistsKeepThePublicOnesUnderTheirKey) {
    run_.http.on("GET", "/v1/users/acct/playlists", [](const auto&) {
        return HttpReply::json(200, R"({"items":[
            {"id":"p1","name":"Open","external_urls":{"spotify":"https://open/p1"}},
            {"id":"p2","name":"Private","public":false},
            {"id":"p3","name":"Stated","public":true}]})");
    });
    auto events = run_.run(backend::load_spotify_playlists_task(run_.context()));
    const auto& done = only<Event::RequestDone>(events);
    EXPECT_EQ(done.key, backend::kPlaylistsKey);
    ASSERT_TRUE(done.result);
    EXPECT_EQ(*done.result, json::parse(R"([["Open","https://open/p1"],["Stated","https://open.spotify.com/playlist/p3"]])"));
}

TEST_F(SpotifyTaskTest, PlayerPlaylistsFallBackToTheAccountsList) {
    run_.http.on("GET", "/v1/me/playlists", [](const auto&) { return HttpReply::json(403, "{}"); });
    run_.http.on("GET", "/v1/users/acct/playlists",
                 [](const auto&) { return HttpReply::json(200, R"({"items":[{"id":"p2","name":"Mine","public":false}]})"); });
    auto events = run_.run(backend::spotify_player_task(run_.context(), {{backend::SpotifyAction::LoadPlaylists{}}}));
    const auto& loaded = only<Event::SpotifyPlaylists>(events);
    ASSERT_TRUE(loaded.result);
    ASSERT_EQ(loaded.result->size(), 1u);
    EXPECT_EQ(loaded.result->front().name, "Mine");
}

TEST_F(SpotifyTaskTest, APlayerCommandRefreshesAfterItsPauseOrReportsItsError) {
    run_.http.script("PUT", "/v1/me/player/pause", {HttpReply::empty(204), HttpReply::empty(429)});
    run_.http.on("GET", "/v1/me/player", [](const auto&) { return HttpReply::empty(204); });
    run_.http.on("GET", "/v1/me/player/devices", [](const auto&) { return HttpReply::json(200, R"({"devices":[]})"); });
    const Command::SpotifyPlayer pause{{spotify::Command{spotify::Command::Pause{}}}};
    auto paused = run_.run(backend::spotify_player_task(run_.context(), pause));
    EXPECT_TRUE(only<Event::SpotifyState>(paused).result);
    EXPECT_EQ(run_.clock->sleeps().back(), std::chrono::duration_cast<discord::http::Duration>(backend::kPlayerSettle));

    auto limited = run_.run(backend::spotify_player_task(run_.context(), pause));
    EXPECT_EQ(only<Event::SpotifyError>(limited).text, "Spotify asked Kestrava to slow down. Try again in a moment.");
}

}  // namespace
