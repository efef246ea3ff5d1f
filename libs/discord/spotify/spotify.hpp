#pragma once
// The Spotify Web API, called with the access token the service keeps for the
// account's Spotify connection: player state, player commands, and the
// readers of Spotify's JSON into the program's records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "discord/http/http.hpp"

namespace discord::spotify {

inline constexpr std::string_view API_BASE = "https://api.spotify.com/v1";
inline constexpr std::string_view kOpenOrigin = "https://open.spotify.com";
// The Web API base every Spotify call goes to: API_BASE unless replaced
// (tests point it at a stand-in).
std::string api_base();
// Replaces the base; an empty text restores API_BASE.
void set_api_base(std::string_view base);

// A cached access token is used this long before a fresh one is asked for.
inline constexpr std::chrono::seconds kTokenReuse{2700};

struct Command {
    struct Play {};
    struct Pause {};
    struct Next {};
    struct Previous {};
    struct Seek {
        uint64_t position_ms;
    };
    struct Shuffle {
        bool on;
    };
    struct Repeat {
        std::string mode;
    };
    struct Volume {
        uint8_t percent;
    };
    struct PlayContext {
        std::string context_uri;
    };
    struct Transfer {
        std::string device_id;
    };
    std::variant<Play, Pause, Next, Previous, Seek, Shuffle, Repeat, Volume, PlayContext, Transfer> value;

    struct Request {
        std::string path;  // after "/me/player"
        std::string method;
        std::optional<boost::json::value> body;
    };
    Request request() const;
};

struct Player {
    std::string title;
    std::string artists;
    std::string repeat_state = "off";
    std::optional<std::string> image;
    std::optional<std::string> device;
    std::optional<std::string> link;
    uint64_t progress_ms = 0;
    uint64_t duration_ms = 0;
    std::optional<uint8_t> volume;
    bool is_playing = false;
    bool shuffle = false;
};

struct Playlist {
    std::string name;
    std::string uri;
    std::string link;
    std::optional<std::string> image;
    bool is_public = true;
};

struct Device {
    std::string id;
    std::string name;
    std::string type;
    bool is_active = false;

    // One element of the device list's "devices"; none without a string "id".
    static std::optional<Device> from_value(const boost::json::value& value);
};

struct PlayerState {
    std::optional<Player> player;
    std::vector<Device> devices;  // asked for only when nothing plays
};

struct Answer {
    uint16_t status = 0;
    std::optional<boost::json::value> json;  // none when the body is empty or not JSON
};

std::optional<Player> player_from(const boost::json::value& root);
std::optional<Playlist> playlist_from(const boost::json::value& playlist);
// The playlists of a list answer's "items" that read.
std::vector<Playlist> playlists_from(const boost::json::value& answer);
// The URL of the image whose width is closest to 64 pixels.
std::optional<std::string> pick_image(const boost::json::array& images);

// The fixed causes the calls below fail with; the interface words them.
inline constexpr char kNoConnection[] = "Connect Spotify to your account first (Settings \xe2\x86\x92 Connections).";
inline constexpr char kNoToken[] = "Discord didn't give a Spotify token. Reconnect Spotify in Settings \xe2\x86\x92 Connections.";
inline constexpr char kTokenRefused[] =
    "Spotify didn't accept the token. Reconnect Spotify in Settings \xe2\x86\x92 Connections.";
inline constexpr char kSlowedDown[] = "Spotify asked Kestrava to slow down; trying again shortly.";
// An answer with an unexpected status: "Spotify returned 503", and the status read back from it.
inline constexpr char kReturned[] = "Spotify returned ";
std::string returned_text(uint16_t status);
std::optional<uint16_t> returned_status(std::string_view text);

// The connection id and access token, cached for kTokenReuse.
boost::asio::awaitable<http::Result<std::pair<std::string, std::string>>> spotify_token(http::Http http);
// One Web API request with the token; a 401 answer gets one retry with a fresh token.
boost::asio::awaitable<http::Result<Answer>> spotify_request(http::Http http, std::string method, std::string url,
                                                             std::optional<boost::json::value> body);
// The playback state, or the devices when nothing plays. `api_base` is the
// Web API's base address (API_BASE).
boost::asio::awaitable<http::Result<PlayerState>> spotify_player(http::Http http,
                                                                 std::string api_base = std::string(API_BASE));

}  // namespace discord::spotify
