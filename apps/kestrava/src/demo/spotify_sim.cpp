#include "demo/spotify_sim.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>

#include "demo/sample_settings.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;
namespace spotify = discord::spotify;

constexpr std::string_view kTrackTitle = "Crab Rave";
constexpr std::string_view kSampleArtist = "The Borrow Checkers";
constexpr std::array<std::string_view, 3> kPickerPlaylists = {"Segfault Lullabies", "Refactoring on a Friday Night",
                                                              "Linker Error Blues"};

void apply(const spotify::Command& command, spotify::Player& player) {
    std::visit(
        [&player]<class Op>(const Op& op) {
            if constexpr (std::is_same_v<Op, spotify::Command::Play>) {
                player.is_playing = true;
            } else if constexpr (std::is_same_v<Op, spotify::Command::Pause>) {
                player.is_playing = false;
            } else if constexpr (std::is_same_v<Op, spotify::Command::Next> ||
                                 std::is_same_v<Op, spotify::Command::Previous> ||
                                 std::is_same_v<Op, spotify::Command::PlayContext>) {
                // The same sample track starts again; a context URI is dropped.
                player.progress_ms = 0;
            } else if constexpr (std::is_same_v<Op, spotify::Command::Seek>) {
                player.progress_ms = op.position_ms;  // not limited to the duration
            } else if constexpr (std::is_same_v<Op, spotify::Command::Shuffle>) {
                player.shuffle = op.on;
            } else if constexpr (std::is_same_v<Op, spotify::Command::Repeat>) {
                player.repeat_state = op.mode;
            } else if constexpr (std::is_same_v<Op, spotify::Command::Volume>) {
                player.volume = op.percent;
            } else {
                static_assert(std::is_same_v<Op, spotify::Command::Transfer>);  // the device id is dropped
            }
        },
        command.value);
}

constexpr bool equals_ascii_lower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}
// The sample chat row that starts with the track's title gets its reactions by it.
static_assert(equals_ascii_lower(kTrackTitle, PARTY_PREFIX));

std::vector<spotify::Playlist> picker_playlists() {
    std::vector<spotify::Playlist> playlists;
    for (auto name : kPickerPlaylists)
        playlists.push_back({.name = std::string(name),
                             .uri = fmt::format("spotify:playlist:{}", name),
                             .link = {},
                             .image = std::nullopt});
    return playlists;
}

}  // namespace

spotify::Player initial_sample_player() {
    return {.title = std::string(kTrackTitle),
            .artists = std::string(kSampleArtist),
            .repeat_state = "off",
            .image = std::nullopt,
            .device = "This PC",
            .link = std::nullopt,
            .progress_ms = 47'000,
            .duration_ms = 158'000,
            .volume = 60,
            .is_playing = true,
            .shuffle = false};
}

void SamplePlayer::answer(const backend::SpotifyAction& action, const backend::EventSink& sink) {
    std::lock_guard lock(mutex_);
    if (!player_) player_ = initial_sample_player();
    if (std::holds_alternative<backend::SpotifyAction::LoadPlaylists>(action.value)) {
        sink.send({backend::Event::SpotifyPlaylists{picker_playlists()}});
        return;
    }
    if (const auto* command = std::get_if<spotify::Command>(&action.value)) apply(*command, *player_);
    sink.send({backend::Event::SpotifyState{spotify::PlayerState{.player = *player_, .devices = {}}}});
}

SamplePlayer& sample_player() {
    static SamplePlayer player;
    return player;
}

void refuse_listen_along(const backend::EventSink& sink) {
    sink.send({backend::Event::Error{std::string(kListenAlongRefusal)}});
}

void answer_playlist_links(const backend::EventSink& sink) {
    const auto link = [](std::string_view path) { return fmt::format("{}/playlist/{}", spotify::kOpenOrigin, path); };
    json::array pairs{json::array{"Kestrava Launch Mix", link("demo1")},
                      json::array{"Compile Time Chill", link("demo2")}};
    sink.send({backend::Event::RequestDone{std::string(kPlaylistLinksKey), json::value(std::move(pairs))}});
}

}  // namespace kestrava::demo
