// The sidebar's Spotify player over the demo world's player, with "Spotify
// Controller" on: the track, artists and device, Pause applied at once, the
// playlists pop-up from the list button with the demo's three playlists, and
// a chosen playlist closing it. Pictures land in the build folder.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <optional>

#include "app/app.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::area_rect;
using window_test::kGeneral;
using Stage = kestrava::spotify::PlaylistsState::Stage;

void spotify_click(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::person().click({static_cast<int>(x), static_cast<int>(y)});
}

TEST(WindowSpotifyPanel, ThePlayerPausesAtOnceAndItsPlaylistsPlay) {
    std::optional<ImVec4> dock, playlists;
    bool had_track = false, paused_at_once = false, loaded_three = false, closed_by_choice = false;
    int track_at = 0, list_at = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-spotify-panel", kGeneral, [&](Window& window, App& app, int frame) {
        auto& state = app.spotify().player;
        if (frame == 1) app.prefs().experiments.spotify_player = true;
        // The player and its playlists come from the demo's Spotify in its own time.
        if (!track_at) {
            if (!awaits.until(state.player.has_value(), "the demo's Spotify player")) return !awaits.failed();
            track_at = frame;
            had_track = state.player->is_playing;
        }
        if (frame == track_at + 20) {
            dock = area_rect("##user_area");
            if (!dock) return false;
            window_test::write_png(window, "kestrava-spotify-panel.png");
            spotify_click(window, (dock->x + dock->z) / 2, dock->y + 68);  // pause
        }
        if (frame == track_at + 22) {
            paused_at_once = state.player && !state.player->is_playing;
            spotify_click(window, dock->z - 22, dock->y + 28);  // the playlists
        }
        if (frame > track_at + 22 && !list_at) {
            if (!awaits.until(state.playlists.stage == Stage::loaded, "the demo's playlists")) return !awaits.failed();
            list_at = frame;
            loaded_three = state.playlists.list.size() == 3;
        }
        if (list_at && frame == list_at + 20) {
            playlists = area_rect("##spotify-playlists");
            if (!playlists) return false;
            window_test::write_png(window, "kestrava-spotify-playlists.png");
            spotify_click(window, playlists->x + 100, playlists->y + 8 + 20 + 6 + 20);  // the first playlist
        }
        if (list_at && frame == list_at + 23) {
            closed_by_choice = !state.playlists_open;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(had_track) << "the demo's player plays";
    ASSERT_TRUE(dock);
    EXPECT_TRUE(paused_at_once) << "Pause shows before Spotify answers";
    EXPECT_TRUE(loaded_three);
    ASSERT_TRUE(playlists) << "the list button opened the playlists";
    EXPECT_GE(playlists->x, dock->z + 12) << "to the right of the sidebar";
    EXPECT_TRUE(closed_by_choice) << "choosing a playlist closes the pop-up";
}

}  // namespace

namespace {

// The volume pop-up closes on a press of any pointer button outside it, as a
// menu does: here a right-click in the chat.
TEST(WindowSpotifyPanel, TheVolumePopUpClosesOnAnyPressOutsideIt) {
    window_test::Awaits awaits;
    std::optional<ImVec4> dock;
    bool opened = false, closed = false;
    int stage = 0;
    window_test::run_in_channel("kestrava-spotify-volume", kGeneral, [&](Window& window, App& app, int) {
        auto& state = app.spotify().player;
        if (stage == 0) {
            app.prefs().experiments.spotify_player = true;
            stage = 1;
        } else if (stage == 1 && awaits.until(state.player && state.player->volume && area_rect("##user_area") &&
                                                  window_test::layers_still(window),
                                              "the player with a volume")) {
            dock = area_rect("##user_area");
            spotify_click(window, dock->z - 22, dock->y + 68);  // the volume button
            stage = 2;
        } else if (stage == 2 && awaits.until(state.volume_open && window_test::layers_still(window), "the pop-up")) {
            opened = true;
            window_test::write_png(window, "kestrava-spotify-volume.png");
            SDL_WarpMouseInWindow(window.sdl(), 800, 300);
            window_test::person().secondary_click({800, 300});
            stage = 3;
        } else if (stage == 3 && awaits.until(!state.volume_open, "the pop-up closed")) {
            closed = true;
            return false;
        }
        return !awaits.failed();
    });
    EXPECT_TRUE(opened) << "the volume button opens the pop-up";
    EXPECT_TRUE(closed) << "a right-click outside closes it";
}

}  // namespace
