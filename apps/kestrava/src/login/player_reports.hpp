#pragma once
// What the message view leaves for the player view's upkeep each toolkit
// pass: where the player it draws lies, and since when an embed that offers
// a player has been on screen without interruption. Only a report of the
// current pass counts. Interface thread only.

#include <cstdint>
#include <optional>

#include "login/embed_player_host.hpp"

namespace kestrava::embed_view {

// The message view, each pass it draws a player.
void report_player_area(std::uint64_t pass, const PlayerArea& area);
// The message view, each pass an embed offering a player is on screen.
void note_player_embed_shown(std::uint64_t pass, Instant frame_time);

std::optional<PlayerArea> player_area(std::uint64_t pass);
std::optional<Instant> warm_up_marker(std::uint64_t pass);
// A failed warm-up: no marker until the embeds are off screen for a pass and shown anew.
void drop_warm_up_marker(std::uint64_t pass);

}  // namespace kestrava::embed_view
