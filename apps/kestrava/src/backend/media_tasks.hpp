#pragma once
// Downloads and look-ups that feed pictures, names and sounds: sound files,
// game information and GIF lists.

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

inline constexpr std::size_t kGameBatch = 20;

// GETs the address with the plain client (no token, no API headers).
boost::asio::awaitable<void> load_sound_task(discord::http::Http http, EventSink sink, Command::LoadSound command);
// Names and icons of the applications, 20 ids a batch; one event per batch that found any.
boost::asio::awaitable<void> load_game_info_task(TaskContext context, Command::LoadGameInfo command);
boost::asio::awaitable<void> load_gifs_task(TaskContext context, Command::LoadTrendingGifs command);

}  // namespace kestrava::backend
