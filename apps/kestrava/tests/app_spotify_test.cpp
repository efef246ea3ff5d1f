// The App's side of the Spotify player: the backend's answers reach the
// panel's copy, and a command Spotify refused is a toast followed at once by
// a refresh that corrects the copy.

#include <gtest/gtest.h>

#include <chrono>
#include <variant>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app_harness.hpp"
#include "sent_commands.hpp"

namespace {

using kestrava::backend::Command;
using kestrava::backend::Event;
using kestrava::backend::SpotifyAction;

// Feeds backend events to the App with deliver() or the sink, then reads the player copy, the
// toasts and the commands sent() returns. The counts rely on sent() giving only what was queued
// since the previous call, so an extra call in the middle of a case would swallow commands that a
// later check needs.
class AppSpotify : public kestrava::testing::AppHarness {};

// Adds one for each player command whose action holds Refresh, the bool counting as 0 or 1, so
// other player actions leave the total alone.
int refreshes(const std::vector<Command>& commands) {
    int n = 0;
    for (const auto& player : kestrava::testing::commands_of<Command::SpotifyPlayer>(commands))
        n += std::holds_alternative<SpotifyAction::Refresh>(player.action.value);
    return n;
}

TEST_F(AppSpotify, AnswersReachThePlayerAndARefusalToastsThenRefreshes) {
    start();
    discord::spotify::PlayerState state;
    state.player = discord::spotify::Player{};
    state.player->title = "Song";
    state.player->is_playing = true;
    deliver({Event::SpotifyState{state}});
    ASSERT_TRUE(app_->spotify().player.player);
    EXPECT_EQ(app_->spotify().player.player->title, "Song");
    deliver({Event::SpotifyPlaylists{std::vector<discord::spotify::Playlist>(3)}});
    EXPECT_EQ(app_->spotify().player.playlists.list.size(), 3u);

    // Drops whatever start() and the two answers above queued, so the count of 1 below belongs to
    // the error alone.
    sent();
    deliver({Event::SpotifyError{"Spotify only lets Premium accounts be controlled from other apps."}});
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_EQ(app_->toasts().back().text, "Spotify only lets Premium accounts be controlled from other apps.");
    EXPECT_TRUE(app_->toasts().back().is_error);
    EXPECT_EQ(refreshes(sent()), 1) << "the copy is corrected at once";
    EXPECT_FALSE(app_->spotify().player.refresh_pending) << "not a timed refresh";
}

TEST_F(AppSpotify, TheConnectedAccountsPresenceIsRefreshedEveryFiveSeconds) {
    start();
    const auto presences = [&] { return kestrava::testing::commands_of<Command::SpotifyPresence>(sent()); };
    EXPECT_TRUE(presences().empty()) << "not before the account is connected";
    sink_->send({Event::Gateway{{kestrava::backend::GatewayEvent::Dispatch{
        "READY", boost::json::parse(R"({"v": 9, "guilds": [], "user": {"id": "7", "username": "me"}})")}}}});
    app_->update(host_);
    // Kept in a variable because several checks read the same command and a second call would take
    // a new batch.
    auto told = presences();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].user_id, discord::model::Id(7));
    EXPECT_TRUE(told[0].enabled) << "show_current_game is on unless turned off";
    EXPECT_FALSE(told[0].reset);
    // now_ is moved by hand: 4900 ms is still too early, and the further 100 ms makes exactly
    // 5000, which already counts as due.
    now_ += std::chrono::milliseconds(4900);
    app_->update(host_);
    EXPECT_TRUE(presences().empty());
    now_ += std::chrono::milliseconds(100);
    app_->update(host_);
    EXPECT_EQ(presences().size(), 1u);
}

}  // namespace
