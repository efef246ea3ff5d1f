#pragma once
// The App's side of the Spotify family: the player's polling and commands,
// the backend's three Spotify answers, and the presence refresh that lets
// the backend publish the user's Spotify activity.

#include <string>

#include "backend/command.hpp"
#include "backend/event.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Applies the request to the player's copy and sends it.
void send_spotify(App& app, backend::SpotifyAction action);
// Each frame: the player's timed refresh (only with "Spotify Controller" on and connected).
void spotify_player_step(App& app, bool focused);
// Each frame: the presence refresh every 5 s (not in the demo; connected, signed in).
void spotify_presence_step(App& app);

// The panel at the top of the sidebar's dock while "Spotify Controller" is on.
void plug_spotify_panel(App& app);
// Opens the "Play on Spotify" menu for a link at a point; the frame step shows it.
void open_play_on_spotify(App& app, std::string link, float x, float y);
struct FrameSteps;
void play_on_spotify_step(App& app, const FrameSteps& frame);

void take_spotify_state(App& app, backend::Event::SpotifyState& state);
void take_spotify_playlists(App& app, backend::Event::SpotifyPlaylists& playlists);
// A command Spotify refused: a toast, then a refresh to correct the copy.
void take_spotify_refusal(App& app, const std::string& text);

}  // namespace kestrava::app
