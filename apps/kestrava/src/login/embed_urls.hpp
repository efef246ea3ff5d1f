#pragma once
// The player view's address rules: a media link as its provider's player
// address, Spotify and Apple Music embeds, the player page and the addresses
// the player view may load. Only providers of the table play: a link of any
// other host gives no player.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::embed_view {

// The host the player pages are served under (the Twitch player's "parent").
inline constexpr std::string_view kLocalHost = "kestrava.localhost";

// The player address of an https link of a known provider; none otherwise.
std::optional<std::string> player_url(std::optional<std::string_view> provider_name, std::string_view link);

struct SizedEmbed {
    std::string url;
    float height = 0;
    bool operator==(const SizedEmbed&) const = default;
};
std::optional<SizedEmbed> spotify_embed_url(std::string_view link);
std::optional<SizedEmbed> apple_music_embed_url(std::string_view link);

// The page holding the player in a frame that fills it.
std::string player_html(std::string_view player_address, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The player view's own pages: kestrava://localhost, or https on the local host.
bool is_allowed_url(std::string_view address);
bool on_navigation(std::string_view address);
// Pages inside the player's frame: https on a provider's domain (or below
// it), where the players and their redirects live.
bool is_player_frame_url(std::string_view address);
// What the player view lets load: its own pages and the players' frames.
bool player_view_navigation(std::string_view address);

// The empty black page of a stopped or warmed-up player; it opens the
// connections the common players need early.
std::string blank_page();
// The address each new page is shown under, so that none comes from a cache.
std::string page_address(std::uint32_t counter);

}  // namespace kestrava::embed_view
