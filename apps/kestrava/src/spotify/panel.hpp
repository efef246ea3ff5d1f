#pragma once
// The sidebar's Spotify player: what plays and where, the transport
// controls, the seek bar, the device volume and its pop-up, the playlists
// pop-up, and the "Play on Spotify" menu other views open for a link. The
// panel draws from the family's state and reports what the user asked for;
// the App sends it.

#include <optional>
#include <string>

#include "backend/command.hpp"
#include "layout/frame_geometry.hpp"
#include "spotify/player.hpp"
#include "style/theme.hpp"

namespace kestrava::spotify {

struct PanelAsks {
    std::optional<backend::SpotifyAction> command{};  // at most one a frame
    bool toggle_playlists = false;
    std::optional<std::string> open_link{};
};

// Draws the panel into `rect` (112 high with a track, else 56), then the playlists pop-up.
PanelAsks panel(PanelState& state, const style::Theme& theme, const layout::Rect& rect, Clock::time_point now);

// The "Play on Spotify" menu's content (152 wide); true when it was chosen.
bool play_on_spotify_menu(const style::Theme& theme);

}  // namespace kestrava::spotify
