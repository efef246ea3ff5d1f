#include "backend/spotify_presence.hpp"

#include <boost/json/parse.hpp>
#include <fmt/format.h>

#include "backend/activity_tasks.hpp"
#include "backend/json_access.hpp"
#include "backend/task_frame.hpp"
#include "discord/http/reqlog.hpp"
#include "discord/spotify/spotify.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;
using discord::http::Instant;

// The cached outcome when it is still fresh: a token, or none for "no Spotify".
std::optional<std::optional<std::string>> fresh_token(SpotifyPoll& poll, Instant now) {
    std::lock_guard lock(poll.token_mutex);
    if (!poll.token) return std::nullopt;
    const auto lifetime = poll.token->token ? kSpotifyTokenLifetime : kNoSpotifyLifetime;
    if (now >= poll.token->fetched_at && now - poll.token->fetched_at >= lifetime) return std::nullopt;
    return poll.token->token;
}

// Reads the connection state and the token; none when Spotify isn't available.
awaitable<std::optional<std::string>> fetch_token(const discord::http::Http& http) {
    auto connections = co_await http.send("GET", "/users/@me/connections", std::nullopt);
    if (!connections) {
        task_logger().warn("spotify: couldn't get the connection's token: {}", connections.error().text());
        co_return std::nullopt;
    }
    const json::value* spotify = nullptr;
    if (const auto* list = connections->if_array())
        for (const auto& element : *list)
            if (text_member(&element, "type") == "spotify") {
                spotify = &element;
                break;
            }
    const auto* show = member(spotify, "show_activity");
    const auto* revoked = member(spotify, "revoked");
    std::optional<std::string> token;
    if (spotify && !(show && show->is_bool() && !show->get_bool()) && !(revoked && revoked->is_bool() && revoked->get_bool())) {
        auto fetched = co_await discord::spotify::spotify_token(http);
        if (fetched) token = std::move(fetched->second);
    }
    if (token)
        task_logger().info("spotify: connected; watching what it plays.");
    else
        task_logger().info("spotify: not connected to this account, or \"Display Spotify as your status\" is off");
    co_return token;
}

struct PlayingOutcome {
    std::optional<json::value> answer;  // a JSON answer
    std::optional<std::string> error;   // "401", a status, or a transport failure
};

awaitable<PlayingOutcome> currently_playing(const discord::http::Http& http, const std::string& token) {
    const std::string url = discord::spotify::api_base() + "/me/player/currently-playing";
    auto prepared = http.web_builder("GET", url);
    prepared.outgoing.headers.push_back({"Authorization", "Bearer " + token});
    const Instant start = discord::http::clock()->now();
    auto exchange = co_await discord::http::perform(*prepared.client, std::move(prepared.outgoing));
    if (!exchange) {
        discord::reqlog::record_media("GET", url, start, std::nullopt, 0, exchange.error().text);
        co_return PlayingOutcome{std::nullopt, exchange.error().text};
    }
    discord::reqlog::record_media("GET", url, start, exchange->status, exchange->body.size(), std::nullopt);
    switch (exchange->status) {
        case 200: {
            boost::system::error_code error;
            auto parsed = json::parse(exchange->body, error);
            co_return PlayingOutcome{error ? std::nullopt : std::optional(std::move(parsed)), std::nullopt};
        }
        case 202:
        case 204: co_return PlayingOutcome{};
        case 401: http.forget_spotify_token(); co_return PlayingOutcome{std::nullopt, "401"};
        default: co_return PlayingOutcome{std::nullopt, std::to_string(exchange->status)};
    }
}

// The activity this poll finds; none for nothing playing.
awaitable<std::optional<json::value>> poll_activity(const discord::http::Http& http, SpotifyPoll& poll,
                                                    std::uint64_t user_id) {
    auto clock = discord::http::clock();
    auto token = fresh_token(poll, clock->now());
    if (!token) {
        auto fetched = co_await fetch_token(http);
        std::lock_guard lock(poll.token_mutex);
        poll.token = SpotifyPoll::TokenEntry{fetched, clock->now()};
        token = std::move(fetched);
    }
    if (!*token) co_return std::nullopt;
    auto playing = co_await currently_playing(http, **token);
    if (playing.error) {
        if (*playing.error == "401") {
            std::lock_guard lock(poll.token_mutex);
            poll.token.reset();
        } else {
            util::log::debug(task_logger(), "spotify: currently-playing answered {}", *playing.error);
        }
        std::lock_guard lock(poll.slot_mutex);
        co_return poll.slot;
    }
    if (!playing.answer) co_return std::nullopt;
    co_return spotify_activity(*playing.answer, user_id, wall_clock_ms());
}

std::uint64_t track_length(const json::value& activity) {
    const auto* times = member(&activity, "timestamps");
    auto start = unsigned_member(times, "start");
    auto end = unsigned_member(times, "end");
    if (!end) return 0;
    if (!start) return *end;
    return *end > *start ? *end - *start : 0;
}

}  // namespace

void forget_spotify_account(SpotifyPoll& poll) {
    {
        std::lock_guard lock(poll.slot_mutex);
        poll.slot.reset();
    }
    std::lock_guard lock(poll.token_mutex);
    poll.token.reset();
}

bool claim_spotify_poll(SpotifyPoll& poll, bool reset) {
    if (reset) {
        std::lock_guard lock(poll.slot_mutex);
        poll.slot.reset();
    }
    return !poll.busy.exchange(true);
}

std::optional<json::value> spotify_activity(const json::value& playing, std::uint64_t user_id, std::uint64_t now_ms) {
    const auto* is_playing = member(&playing, "is_playing");
    if (!is_playing || !is_playing->is_bool() || !is_playing->get_bool()) return std::nullopt;
    if (auto type = text_member(&playing, "currently_playing_type"); type && *type != "track") return std::nullopt;
    const auto* item = member(&playing, "item");
    auto id = text_member(item, "id");
    auto name = text_member(item, "name");
    auto duration = unsigned_member(item, "duration_ms");
    if (!id || !name || !duration) return std::nullopt;

    const auto artist_names = rpc::collect_artist_names(member(item, "artists"));
    const auto ids = rpc::collect_artist_ids(member(item, "artists"));
    json::array artist_ids(ids.begin(), ids.end());
    const auto* album = member(item, "album");
    json::object assets;
    if (const auto* images = member(album, "images"); images && images->is_array() && !images->get_array().empty())
        if (auto image = text_member(&images->get_array().front(), "url"))
            if (auto file = image->substr(image->rfind('/') + 1); !file.empty()) assets["large_image"] = "spotify:" + file;
    if (auto album_name = text_member(album, "name")) assets["large_text"] = *album_name;

    const std::uint64_t progress = unsigned_member(&playing, "progress_ms").value_or(0);
    const std::uint64_t start = now_ms > progress ? now_ms - progress : 0;
    json::object metadata;
    const auto* context = member(&playing, "context");
    const auto* context_uri = member(context, "uri");
    const auto* album_id = member(album, "id");
    metadata["context_uri"] = context_uri ? *context_uri : json::value(nullptr);
    metadata["album_id"] = album_id ? *album_id : json::value(nullptr);
    metadata["artist_ids"] = std::move(artist_ids);

    json::object activity;
    activity["type"] = 2;
    activity["name"] = "Spotify";
    activity["details"] = *name;
    if (!artist_names.empty()) activity["state"] = fmt::format("{}", fmt::join(artist_names, "; "));
    activity["assets"] = std::move(assets);
    activity["timestamps"] = json::object{{"start", start}, {"end", start + *duration}};
    activity["party"] = json::object{{"id", fmt::format("spotify:{}", user_id)}};
    activity["sync_id"] = *id;
    activity["flags"] = 48;
    activity["metadata"] = std::move(metadata);
    return json::value(std::move(activity));
}

bool same_spotify_activity(const std::optional<json::value>& a, const std::optional<json::value>& b) {
    if (!a || !b) return !a && !b;
    const auto* a_sync = member(&*a, "sync_id");
    const auto* b_sync = member(&*b, "sync_id");
    if ((a_sync == nullptr) != (b_sync == nullptr) || (a_sync && *a_sync != *b_sync)) return false;
    auto a_start = unsigned_member(member(&*a, "timestamps"), "start");
    auto b_start = unsigned_member(member(&*b, "timestamps"), "start");
    if (!a_start || !b_start) return false;
    return (*a_start > *b_start ? *a_start - *b_start : *b_start - *a_start) < 3000;
}

awaitable<void> spotify_presence_task(discord::http::Http http, std::shared_ptr<SpotifyPoll> poll,
                                      std::shared_ptr<PresenceState> presence, Command::SpotifyPresence command) {
    std::optional<json::value> activity;
    if (command.enabled) activity = co_await poll_activity(http, *poll, command.user_id.get());
    bool changed = false;
    {
        std::lock_guard lock(poll->slot_mutex);
        if (!same_spotify_activity(activity, poll->slot)) {
            poll->slot = activity;
            changed = true;
        }
    }
    if (changed) {
        if (activity)
            task_logger().info("spotify: listening to a track ({} ms long) in presence", track_length(*activity));
        else
            task_logger().info("spotify: nothing playing; removed from presence");
        presence->set_spotify(std::move(activity));
    }
    poll->busy = false;
}

}  // namespace kestrava::backend
