#pragma once
// The fixed origins the model's addresses begin with. No setting changes them;
// the REST client moves CDN and media-proxy addresses onto the configured server.

#include <string_view>

namespace discord::model::origins {

inline constexpr std::string_view web = "https://discord.com";
// The help centre's articles.
inline constexpr std::string_view support = "https://support.discord.com";
inline constexpr std::string_view cdn = "https://cdn.discordapp.com";
inline constexpr std::string_view media_proxy = "https://media.discordapp.net";
inline constexpr std::string_view spotify_images = "https://i.scdn.co";
inline constexpr std::string_view twitch_previews = "https://static-cdn.jtvnw.net";
inline constexpr std::string_view youtube_thumbnails = "https://i.ytimg.com";

}  // namespace discord::model::origins
