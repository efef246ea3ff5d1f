#include "spotify/player.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "shell/link_guard.hpp"
#include "util/ascii.hpp"

namespace kestrava::spotify {
namespace {

std::uint64_t elapsed_ms(const std::optional<Clock::time_point>& since, Clock::time_point now) {
    if (!since || now < *since) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - *since).count());
}

bool playing(const PanelState& state) { return state.player && state.player->is_playing; }

bool track_ended(const PanelState& state, Clock::time_point now) {
    if (!playing(state) || state.player->duration_ms == 0) return false;
    return position_ms(state, now) >= state.player->duration_ms;
}

}  // namespace

std::chrono::seconds poll_interval(const PanelState& state, bool focused) {
    if (state.error) return std::chrono::seconds(30);
    return std::chrono::seconds(playing(state) && focused ? 3 : 10);
}

std::uint64_t position_ms(const PanelState& state, Clock::time_point now) {
    if (!state.player) return 0;
    const auto& player = *state.player;
    if (!player.is_playing) return player.progress_ms;
    return std::min(player.duration_ms, player.progress_ms + elapsed_ms(state.updated_at, now));
}

TickResult tick(PanelState& state, const TickInput& input) {
    TickResult result;
    if (!input.enabled || !input.connected) return result;
    result.redraw_soon = playing(state);
    if (state.refresh_pending) return result;
    bool due = !state.requested_at;
    if (!due) {
        const auto since = std::chrono::duration_cast<std::chrono::seconds>(input.now - *state.requested_at);
        due = since >= poll_interval(state, input.focused) ||
              (track_ended(state, input.now) && since >= std::chrono::seconds(1));
    }
    if (!due) return result;
    state.requested_at = input.now;
    state.refresh_pending = true;
    result.refresh = true;
    return result;
}

void apply_locally(PanelState& state, const backend::SpotifyAction& action, Clock::time_point now) {
    if (state.player) {
        auto& player = *state.player;
        player.progress_ms = position_ms(state, now);
        if (const auto* command = std::get_if<discord::spotify::Command>(&action.value)) {
            std::visit(
                [&](const auto& c) {
                    using C = discord::spotify::Command;
                    using T = std::decay_t<decltype(c)>;
                    if constexpr (std::is_same_v<T, C::Play>) player.is_playing = true;
                    else if constexpr (std::is_same_v<T, C::Pause>) player.is_playing = false;
                    else if constexpr (std::is_same_v<T, C::Seek>) player.progress_ms = c.position_ms;
                    else if constexpr (std::is_same_v<T, C::Shuffle>) player.shuffle = c.on;
                    else if constexpr (std::is_same_v<T, C::Repeat>) player.repeat_state = c.mode;
                    else if constexpr (std::is_same_v<T, C::Volume>) player.volume = c.percent;
                },
                command->value);
        }
        state.updated_at = now;
    }
    state.requested_at = now;
}

void on_player_state(PanelState& state, backend::Outcome<discord::spotify::PlayerState> result,
                     Clock::time_point now) {
    state.refresh_pending = false;
    if (!result) {
        state.error = result.error().text;
        return;
    }
    state.player = std::move(result->player);
    state.updated_at = now;
    state.devices = std::move(result->devices);
    if (state.devices.size() > kMaxDevices) state.devices.resize(kMaxDevices);
    state.error.reset();
}

void on_playlists(PanelState& state, backend::Outcome<std::vector<discord::spotify::Playlist>> result) {
    if (!result) {
        state.playlists = {.stage = PlaylistsState::Stage::failed, .error = result.error().text};
        return;
    }
    if (result->size() > kMaxPlaylists) result->resize(kMaxPlaylists);
    state.playlists = {.stage = PlaylistsState::Stage::loaded, .list = std::move(*result)};
}

bool toggle_playlists(PanelState& state) {
    const bool opening = !state.playlists_open;
    state.playlists_open = opening;
    if (!opening || state.playlists.stage == PlaylistsState::Stage::loaded) return false;
    state.playlists = {.stage = PlaylistsState::Stage::loading};
    return true;
}

std::string next_repeat(std::string_view mode) {
    if (mode == "off") return "context";
    if (mode == "context") return "track";
    return "off";
}

float playlists_height(const PlaylistsState& playlists) {
    if (playlists.stage != PlaylistsState::Stage::loaded || playlists.list.empty()) return 24.0f;
    return std::min(static_cast<float>(playlists.list.size()) * 40.0f, 320.0f);
}

const discord::spotify::Device* this_pc(const std::vector<discord::spotify::Device>& devices) {
    const auto computer = [](const discord::spotify::Device& d) {
        return std::ranges::equal(d.type, std::string_view("computer"),
                                  [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
    };
    const auto found = std::ranges::find_if(devices, computer);
    return found == devices.end() ? nullptr : &*found;
}

std::string clock_text(std::uint64_t ms) { return fmt::format("{}:{:02}", ms / 60000, (ms / 1000) % 60); }

bool opens_in_spotify(std::string_view link) {
    const auto host = shell::link_host(link);
    return host && *host == "open.spotify.com" && util::lower_ascii(link.substr(0, 8)) == "https://";
}

}  // namespace kestrava::spotify
