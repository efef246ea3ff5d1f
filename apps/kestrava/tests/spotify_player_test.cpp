// The sidebar Spotify player's state: its polling pace, the end-of-track
// refresh, commands applied before Spotify answers, the answers, the
// playlists' bounds and heights, and which links it opens.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "spotify/player.hpp"

namespace {

using namespace std::chrono_literals;
using namespace kestrava::spotify;
using SpotifyCommand = discord::spotify::Command;
using discord::spotify::Player;

// Checks the Spotify panel's state functions without a network or a real clock, since each
// time-dependent call is given its time. tick decides when to refresh and marks the request as
// outstanding, on_player_state takes in the answer, and apply_locally changes the held copy in
// between. The remaining tests cover the playlists' loading and heights, the choice of this PC,
// the clock text and the links the panel opens.
discord::spotify::Device device(std::string id, std::string type) {
    discord::spotify::Device d;
    d.id = std::move(id);
    d.type = std::move(type);
    return d;
}

// Set well past the clock's epoch so that it differs from a default time point.
const Clock::time_point t0 = Clock::time_point{} + 1000s;

PanelState with_player(bool playing, std::uint64_t progress = 10'000, std::uint64_t duration = 200'000) {
    PanelState state;
    state.player = Player{};
    state.player->title = "Song";
    // With the default values 190 s of the track remain, far beyond the 60 s that first_refresh
    // looks at, so the end-of-track refresh stays out of cases that don't ask for it.
    state.player->progress_ms = progress;
    state.player->duration_ms = duration;
    state.player->is_playing = playing;
    // The shown position advances from updated_at, while the polling interval counts from
    // requested_at.
    state.updated_at = t0;
    state.requested_at = t0;
    return state;
}

// The first instant after t0, in steps of 100 ms, at which the tick refreshes.
std::chrono::milliseconds first_refresh(PanelState state, bool focused) {
    // Works on its own copy of the state, because a tick that refreshes also marks the request as
    // outstanding.
    for (auto at = 0ms; at <= 60s; at += 100ms)
        if (tick(state, {.enabled = true, .connected = true, .focused = focused, .now = t0 + at}).refresh) return at;
    // No refresh within 60 s; a negative time can't equal an expected interval.
    return -1ms;
}

TEST(SpotifyPolling, ThreeSecondsPlayingFocusedTenOtherwiseThirtyAfterAnError) {
    auto errored = with_player(true);
    // Playing and focused would mean 3 s, so the 30 s expected below shows that the error takes
    // precedence.
    errored.error = "Spotify asked Kestrava to slow down; trying again shortly.";
    // The track's end can shorten the wait: at 198.5 of 200 s only 1.5 s remain, which is sooner
    // than 3 s. With nothing left the wait is held at 1 s, so an ended track isn't asked about on
    // every tick.
    struct Case {
        const char* name;
        PanelState state;
        bool focused;
        std::chrono::milliseconds expected;
    } cases[] = {
        {"playing, focused", with_player(true), true, 3s},
        {"playing, unfocused", with_player(true), false, 10s},
        {"paused, focused", with_player(false), true, 10s},
        {"nothing playing", PanelState{.requested_at = t0}, true, 10s},
        {"after an error", errored, true, 30s},
        {"a track at 198.5 of 200 s", with_player(true, 198'500), true, 1500ms},
        {"a track ended already waits a second", with_player(true, 200'000), true, 1s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_refresh(c.state, c.focused), c.expected);
    }
}

TEST(SpotifyPolling, TheFirstRefreshAtOnceThenNoneWhileOneIsOutstandingAndNoneWhileOff) {
    PanelState state;
    EXPECT_FALSE(tick(state, {.enabled = false, .connected = true, .now = t0}).refresh);
    EXPECT_FALSE(tick(state, {.enabled = true, .connected = false, .now = t0}).refresh);
    EXPECT_TRUE(tick(state, {.enabled = true, .connected = true, .now = t0}).refresh);
    EXPECT_TRUE(state.refresh_pending);
    // Sixty seconds is longer than any interval above, so only the outstanding request can be
    // holding this refresh back.
    EXPECT_FALSE(tick(state, {.enabled = true, .connected = true, .now = t0 + 60s}).refresh) << "its answer not in";
    on_player_state(state, discord::spotify::PlayerState{}, t0 + 60s);
    EXPECT_FALSE(state.refresh_pending);
    // Due at the very instant the answer came in, because the interval runs from the request at t0
    // and not from its answer.
    EXPECT_TRUE(tick(state, {.enabled = true, .connected = true, .now = t0 + 60s}).refresh);
    auto playing = with_player(true);
    EXPECT_TRUE(tick(playing, {.enabled = true, .connected = true, .now = t0}).redraw_soon);
}

TEST(SpotifyCommands, ApplyAtOnceOnTheAdvancedCopyAndPutOffTheNextRefresh) {
    auto state = with_player(true, 10'000);
    // The copy is first brought up to the command's time, 10,000 + 2,500 = 12,500 ms, and then
    // paused. Without that step the position would jump back to 10 s.
    apply_locally(state, {SpotifyCommand{SpotifyCommand::Pause{}}}, t0 + 2500ms);
    EXPECT_FALSE(state.player->is_playing);
    EXPECT_EQ(state.player->progress_ms, 12'500u) << "frozen where it was";
    EXPECT_EQ(position_ms(state, t0 + 9s), 12'500u);
    EXPECT_EQ(state.requested_at, t0 + 2500ms);
    EXPECT_EQ(first_refresh(state, true), 2500ms + 10s) << "a full interval after the command";

    // The player is still paused here, so the position after the seek is exactly 42,000 however
    // much time passes.
    apply_locally(state, {SpotifyCommand{SpotifyCommand::Seek{42'000}}}, t0 + 3s);
    apply_locally(state, {SpotifyCommand{SpotifyCommand::Shuffle{true}}}, t0 + 3s);
    apply_locally(state, {SpotifyCommand{SpotifyCommand::Volume{30}}}, t0 + 3s);
    apply_locally(state, {SpotifyCommand{SpotifyCommand::Repeat{"track"}}}, t0 + 3s);
    EXPECT_EQ(state.player->progress_ms, 42'000u);
    EXPECT_TRUE(state.player->shuffle);
    EXPECT_EQ(state.player->volume, 30);
    EXPECT_EQ(state.player->repeat_state, "track");

    EXPECT_EQ(next_repeat("off"), "context");
    EXPECT_EQ(next_repeat("context"), "track");
    EXPECT_EQ(next_repeat("track"), "off");
}

TEST(SpotifyAnswers, AnErrorKeepsTheCopyASuccessReplacesItWithinBounds) {
    auto state = with_player(true);
    state.devices = {device("d1", "Computer")};
    // A failed answer sets the message only; the song and devices already shown stay.
    on_player_state(state, std::unexpected(kestrava::backend::Error::local("Premium only")), t0 + 1s);
    EXPECT_EQ(state.error, "Premium only");
    EXPECT_TRUE(state.player);
    EXPECT_EQ(state.devices.size(), 1u);

    discord::spotify::PlayerState answer;
    // One hundred devices go in and kMaxDevices come out, so a long answer can't grow the panel
    // without limit.
    for (int i = 0; i < 100; ++i) answer.devices.push_back(device(std::to_string(i), "Speaker"));
    on_player_state(state, answer, t0 + 2s);
    EXPECT_FALSE(state.error);
    EXPECT_FALSE(state.player) << "nothing playing";
    EXPECT_EQ(state.devices.size(), kMaxDevices);

    std::vector<discord::spotify::Playlist> many(80);
    on_playlists(state, many);
    EXPECT_EQ(state.playlists.list.size(), kMaxPlaylists);
}

TEST(SpotifyPlaylists, HeightsLoadingAndReloadingAfterAFailure) {
    PlaylistsState playlists{.stage = PlaylistsState::Stage::loaded};
    playlists.list.resize(12);
    // Three playlists take 120, or 40 each; twelve at that rate would need 480 but are held at
    // 320. An empty list still takes 24.
    EXPECT_EQ(playlists_height(playlists), 320);
    playlists.list.resize(3);
    EXPECT_EQ(playlists_height(playlists), 120);
    playlists.list.clear();
    EXPECT_EQ(playlists_height(playlists), 24);

    PanelState state;
    // Flips the section open or closed and returns true when the caller has to fetch the
    // playlists.
    EXPECT_TRUE(toggle_playlists(state)) << "opening loads";
    EXPECT_EQ(state.playlists.stage, PlaylistsState::Stage::loading);
    on_playlists(state, std::unexpected(kestrava::backend::Error::local("failed")));
    EXPECT_FALSE(toggle_playlists(state)) << "closing";
    EXPECT_TRUE(toggle_playlists(state)) << "reopening after a failure reloads";
    on_playlists(state, std::vector<discord::spotify::Playlist>(2));
    // Closes the section, so the next call is a reopening with a loaded list.
    toggle_playlists(state);
    EXPECT_FALSE(toggle_playlists(state)) << "a loaded list is kept";
}

TEST(SpotifyPanel, ThisPcClockTextAndTheLinksItOpens) {
    // The second type is in capitals because the match ignores case.
    const std::vector<discord::spotify::Device> devices{device("a", "Smartphone"), device("b", "COMPUTER")};
    ASSERT_TRUE(this_pc(devices));
    EXPECT_EQ(this_pc(devices)->id, "b");
    EXPECT_FALSE(this_pc({device("a", "Speaker")}));
    EXPECT_EQ(clock_text(187'000), "3:07");
    EXPECT_EQ(clock_text(0), "0:00");
    // The scheme must be https and the host exactly open.spotify.com, both in either case. A
    // longer host that begins with that name is a different host, and the name inside a query
    // doesn't count.
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC", true},
        {"HTTPS://OPEN.SPOTIFY.COM/album/1", true},
        {"http://open.spotify.com/track/1", false},
        {"https://open.spotify.com.evil.example/track/1", false},
        {"https://evil.example/?u=https://open.spotify.com", false},
        {"spotify:track:4uLU6hMCjMI75M1A2tKUQC", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(opens_in_spotify(c.link), c.opens) << c.link;
}

}  // namespace
