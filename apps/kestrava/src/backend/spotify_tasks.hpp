#pragma once
// The user's own Spotify: Listen Along, the public playlists of the
// connected-accounts view and the player panel's commands.

#include <chrono>

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

inline constexpr std::string_view kPlaylistsKey = "spotify:playlists";
// After a player command the state is read again this much later.
inline constexpr std::chrono::milliseconds kPlayerSettle{400};

boost::asio::awaitable<void> listen_along_task(TaskContext context, Command::ListenAlong command);
boost::asio::awaitable<void> load_spotify_playlists_task(TaskContext context);
boost::asio::awaitable<void> spotify_player_task(TaskContext context, Command::SpotifyPlayer command);

}  // namespace kestrava::backend
