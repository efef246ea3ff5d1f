#include "backend/spotify_tasks.hpp"

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "backend/shown_reasons.hpp"
#include "i18n/i18n.hpp"
#include "discord/spotify/spotify.hpp"
#include "util/overloaded.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
namespace spotify = discord::spotify;
using boost::asio::awaitable;

bool is_spotify_success(std::uint16_t status) { return status >= 200 && status <= 299; }

std::string status_text(std::uint16_t status) { return i18n::tr_args("Spotify returned {status}", {{"status", status}}); }

// A failed call with the library's cause in the interface language.
Error spotify_error(const discord::http::Error& error) {
    Error out = Error::from(error);
    out.text = spotify_failure(out.text);
    return out;
}

// The text of a failed answer by its status; none for a success.
std::optional<std::string> player_failure(std::uint16_t status) {
    if (is_spotify_success(status)) return std::nullopt;
    switch (status) {
        case 403: return std::string(i18n::tr("Spotify only lets Premium accounts be controlled from other apps."));
        case 404:
            return std::string(
                i18n::tr("Spotify isn't open on any of your devices. Open the Spotify app on your PC, then try again."));
        case 429: return std::string(i18n::tr("Spotify asked Kestrava to slow down. Try again in a moment."));
        default: return status_text(status);
    }
}

// The playlists of a list answer; a 2xx without a body has none.
std::vector<spotify::Playlist> answer_playlists(const spotify::Answer& answer) {
    return answer.json ? spotify::playlists_from(*answer.json) : std::vector<spotify::Playlist>{};
}

awaitable<Outcome<std::vector<spotify::Playlist>>> player_playlists(const discord::http::Http& http) {
    const auto base = spotify::api_base();
    auto own = co_await spotify::spotify_request(http, "GET", base + "/me/playlists?limit=50", std::nullopt);
    if (!own) co_return std::unexpected(spotify_error(own.error()));
    if (is_spotify_success(own->status)) co_return answer_playlists(*own);
    auto token = co_await spotify::spotify_token(http);
    if (!token) co_return std::unexpected(spotify_error(token.error()));
    auto listed = co_await spotify::spotify_request(
        http, "GET", fmt::format("{}/users/{}/playlists?limit=50", base, token->first), std::nullopt);
    if (!listed) co_return std::unexpected(spotify_error(listed.error()));
    if (!is_spotify_success(listed->status)) co_return std::unexpected(Error::local(status_text(listed->status)));
    co_return answer_playlists(*listed);
}

awaitable<void> refresh(const TaskContext& context) {
    auto state = co_await spotify::spotify_player(context.http, spotify::api_base());
    Outcome<spotify::PlayerState> outcome =
        state ? Outcome<spotify::PlayerState>(std::move(*state)) : std::unexpected(spotify_error(state.error()));
    context.sink.send({Event::SpotifyState{std::move(outcome)}});
}

awaitable<void> player_command(const TaskContext& context, const spotify::Command& command) {
    auto request = command.request();
    auto answer = co_await spotify::spotify_request(context.http, request.method,
                                                    spotify::api_base() + "/me/player" + request.path,
                                                    std::move(request.body));
    std::optional<std::string> failure;
    if (!answer)
        failure = spotify_error(answer.error()).text;
    else
        failure = player_failure(answer->status);
    if (failure) {
        context.sink.send({Event::SpotifyError{std::move(*failure)}});
        co_return;
    }
    co_await discord::http::clock()->sleep(kPlayerSettle);
    co_await refresh(context);
}

}  // namespace

awaitable<void> listen_along_task(TaskContext context, Command::ListenAlong command) {
    json::object body;
    body["uris"] = json::array{json::value("spotify:track:" + command.track_id)};
    body["position_ms"] = command.position_ms;
    auto answer = co_await spotify::spotify_request(context.http, "PUT", spotify::api_base() + "/me/player/play",
                                                    json::value(std::move(body)));
    std::optional<std::string> failure;
    if (!answer) {
        failure = spotify_error(answer.error()).text;
    } else if (!is_spotify_success(answer->status)) {
        if (answer->status == 403)
            failure = i18n::tr("Listen Along needs Spotify Premium.");
        else if (answer->status == 404)
            failure = i18n::tr("Open Spotify on one of your devices first, then try again.");
        else
            failure = status_text(answer->status);
    }
    if (failure) send_failure_toast(context.sink, i18n::marked("Listen Along: {e}"), *failure);
}

awaitable<void> load_spotify_playlists_task(TaskContext context) {
    const std::string key(kPlaylistsKey);
    auto token = co_await spotify::spotify_token(context.http);
    if (!token) {
        answer_key(context.sink, key, std::unexpected(discord::http::Error(spotify_error(token.error()).text)));
        co_return;
    }
    auto answer = co_await spotify::spotify_request(
        context.http, "GET", fmt::format("{}/users/{}/playlists?limit=50", spotify::api_base(), token->first),
        std::nullopt);
    if (!answer) {
        answer_key(context.sink, key, std::unexpected(discord::http::Error(spotify_error(answer.error()).text)));
        co_return;
    }
    if (!is_spotify_success(answer->status)) {
        answer_key(context.sink, key, std::unexpected(discord::http::Error(status_text(answer->status))));
        co_return;
    }
    json::array listed;
    for (auto& playlist : answer_playlists(*answer))
        if (playlist.is_public) listed.push_back(json::array{json::value(playlist.name), json::value(playlist.link)});
    answer_key(context.sink, key, json::value(std::move(listed)));
}

awaitable<void> spotify_player_task(TaskContext context, Command::SpotifyPlayer command) {
    auto& action = command.action.value;
    if (std::holds_alternative<SpotifyAction::Refresh>(action)) {
        co_await refresh(context);
    } else if (std::holds_alternative<SpotifyAction::LoadPlaylists>(action)) {
        auto playlists = co_await player_playlists(context.http);
        context.sink.send({Event::SpotifyPlaylists{std::move(playlists)}});
    } else {
        co_await player_command(context, std::get<spotify::Command>(action));
    }
}

}  // namespace kestrava::backend
