#pragma once
// The Spotify family: the sidebar player's copy of the account's playback,
// its devices and playlists, when it last asked Spotify and what it shows;
// the polling decision, the local effect of a command and the backend's
// three answers. Everything here runs on the interface thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "discord/spotify/spotify.hpp"

namespace kestrava::spotify {

using Clock = std::chrono::steady_clock;

// Spotify's answers are kept within these bounds: the playlists asked for,
// and a few dozen Connect devices.
inline constexpr std::size_t kMaxPlaylists = 50;
inline constexpr std::size_t kMaxDevices = 32;

struct PlaylistsState {
    enum class Stage : std::uint8_t { not_loaded, loading, loaded, failed };
    Stage stage = Stage::not_loaded;
    std::vector<discord::spotify::Playlist> list{};
    std::string error{};
};

struct PanelState {
    PlaylistsState playlists{};
    std::vector<discord::spotify::Device> devices{};
    std::optional<discord::spotify::Player> player{};  // none: nothing playing, or not known yet
    std::optional<std::string> error{};               // of the last player answer
    bool seek_dragging = false;
    float seek_fraction = 0;
    std::optional<Clock::time_point> updated_at{};    // the copy last replaced or changed here
    std::optional<Clock::time_point> requested_at{};  // the last refresh or command sent
    std::optional<std::uint8_t> volume_drag{};
    bool refresh_pending = false;  // a timed refresh awaits its answer
    bool playlists_open = false;
    bool volume_open = false;
};

// The presence refresh that lets the backend publish the Spotify activity.
struct PresenceUpkeep {
    std::optional<Clock::time_point> refreshed_at{};
    bool refresh_requested = false;  // a forced refresh, taken by the next one
};

// The "Play on Spotify" menu a view opened for a link, at a point.
struct LinkMenu {
    std::string link;
    float x = 0, y = 0;
};

// The family: the sidebar player, the presence refresh and the link menu.
struct Spotify {
    PanelState player{};
    PresenceUpkeep presence{};
    std::optional<LinkMenu> link_menu{};
};

// Every 30 s after an error, else 3 s while playing with the window focused, else 10 s.
std::chrono::seconds poll_interval(const PanelState& state, bool focused);
// The playing item's position now: the copy's progress advanced by the time
// since it was taken while it plays, never past the item's length.
std::uint64_t position_ms(const PanelState& state, Clock::time_point now);

struct TickInput {
    bool enabled = false;    // the "Spotify Controller" switch
    bool connected = false;  // the gateway connection
    bool focused = false;
    Clock::time_point now{};
};
struct TickResult {
    bool refresh = false;      // send a Refresh (requested_at and refresh_pending are set)
    bool redraw_soon = false;  // playing: draw again in 500 ms
};
// The per-frame polling decision: due after the interval, or a second after
// the last request once the track's computed position reached its end;
// never while a timed refresh is outstanding.
TickResult tick(PanelState& state, const TickInput& input);

// A request's effect on the copy before Spotify answers (the copy is first
// advanced to now); the next timed refresh waits a full interval.
void apply_locally(PanelState& state, const backend::SpotifyAction& action, Clock::time_point now);

// The player answer: a state replaces the copy and the devices and clears
// the error; an error is kept and leaves them.
void on_player_state(PanelState& state, backend::Outcome<discord::spotify::PlayerState> result,
                     Clock::time_point now);
void on_playlists(PanelState& state, backend::Outcome<std::vector<discord::spotify::Playlist>> result);

// Opening the pop-up loads the playlists unless they are in; returns whether to ask.
bool toggle_playlists(PanelState& state);

// "off" → "context" → "track" → "off".
std::string next_repeat(std::string_view mode);
// The list's height in the pop-up: 40 a playlist up to 320; 24 without any.
float playlists_height(const PlaylistsState& playlists);
// The first device that is a computer (any letter case).
const discord::spotify::Device* this_pc(const std::vector<discord::spotify::Device>& devices);
// 187000 → "3:07".
std::string clock_text(std::uint64_t ms);
// Only https links on Spotify's open host are opened.
bool opens_in_spotify(std::string_view link);

}  // namespace kestrava::spotify
