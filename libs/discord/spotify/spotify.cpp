#include "discord/spotify/spotify.hpp"

#include <charconv>
#include <mutex>

#include <algorithm>

#include <boost/json/parse.hpp>
#include <fmt/format.h>

#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace discord::spotify {
namespace json = boost::json;
using boost::asio::awaitable;
using http::Error;
using http::Result;

namespace {

const json::value* member(const json::value* value, std::string_view key) {
    const auto* object = value ? value->if_object() : nullptr;
    return object ? object->if_contains(key) : nullptr;
}

std::optional<std::string> string_at(const json::value* value, std::string_view key) {
    const json::value* found = member(value, key);
    if (found && found->is_string()) return std::string(found->as_string());
    return std::nullopt;
}

std::optional<uint64_t> count_at(const json::value* value, std::string_view key) {
    const json::value* found = member(value, key);
    if (found && found->is_uint64()) return found->as_uint64();
    if (found && found->is_int64() && found->as_int64() >= 0) return static_cast<uint64_t>(found->as_int64());
    return std::nullopt;
}

std::optional<bool> bool_at(const json::value* value, std::string_view key) {
    const json::value* found = member(value, key);
    if (found && found->is_bool()) return found->as_bool();
    return std::nullopt;
}

// (Braced JSON literals stay out of coroutines: GCC 12 miscompiles them there.)
json::value transfer_body(const std::string& device) {
    return {{"device_ids", json::array{json::value(device)}}, {"play", false}};
}


}  // namespace

std::string returned_text(uint16_t status) { return fmt::format("{}{}", kReturned, status); }

std::optional<uint16_t> returned_status(std::string_view text) {
    if (!text.starts_with(kReturned)) return std::nullopt;
    text.remove_prefix(std::string_view(kReturned).size());
    uint16_t status = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return status;
}

namespace {
std::mutex base_mutex;
std::string base_override;
}  // namespace

std::string api_base() {
    std::lock_guard lock(base_mutex);
    return base_override.empty() ? std::string(API_BASE) : base_override;
}

void set_api_base(std::string_view base) {
    std::lock_guard lock(base_mutex);
    base_override = std::string(base);
}

Command::Request Command::request() const {
    struct Visitor {
        Request operator()(const Play&) const { return {"/play", "PUT", std::nullopt}; }
        Request operator()(const Pause&) const { return {"/pause", "PUT", std::nullopt}; }
        Request operator()(const Next&) const { return {"/next", "POST", std::nullopt}; }
        Request operator()(const Previous&) const { return {"/previous", "POST", std::nullopt}; }
        Request operator()(const Seek& seek) const {
            return {fmt::format("/seek?position_ms={}", seek.position_ms), "PUT", std::nullopt};
        }
        Request operator()(const Shuffle& shuffle) const {
            return {shuffle.on ? "/shuffle?state=true" : "/shuffle?state=false", "PUT", std::nullopt};
        }
        Request operator()(const Repeat& repeat) const {
            bool known = repeat.mode == "track" || repeat.mode == "context";
            std::string_view mode = known ? std::string_view(repeat.mode) : std::string_view("off");
            return {fmt::format("/repeat?state={}", mode), "PUT", std::nullopt};
        }
        Request operator()(const Volume& volume) const {
            return {fmt::format("/volume?volume_percent={}", std::min<unsigned>(volume.percent, 100)), "PUT",
                    std::nullopt};
        }
        Request operator()(const PlayContext& context) const {
            return {"/play", "PUT", json::value{{"context_uri", context.context_uri}}};
        }
        Request operator()(const Transfer& transfer) const { return {"", "PUT", transfer_body(transfer.device_id)}; }
    };
    return std::visit(Visitor{}, value);
}

std::optional<Device> Device::from_value(const json::value& value) {
    auto id = string_at(&value, "id");
    if (!id) return std::nullopt;
    return Device{*id, string_at(&value, "name").value_or(""), string_at(&value, "type").value_or(""),
                  bool_at(&value, "is_active").value_or(false)};
}

std::optional<std::string> pick_image(const json::array& images) {
    std::optional<std::string> chosen;
    uint64_t best = 0;
    for (const auto& image : images) {
        auto url = string_at(&image, "url");
        if (!url) continue;
        auto width = count_at(&image, "width");
        uint64_t distance = width ? (*width > 64 ? *width - 64 : 64 - *width) : 64;
        if (!chosen || distance < best) {
            chosen = std::move(url);
            best = distance;
        }
    }
    return chosen;
}

std::optional<Player> player_from(const json::value& root) {
    const json::value* item = member(&root, "item");
    if (!item || item->is_null()) return std::nullopt;
    Player player;
    player.title = string_at(item, "name").value_or("");
    std::vector<std::string> names;
    if (const json::value* artists = member(item, "artists"); artists && artists->is_array()) {
        for (const auto& artist : artists->as_array()) {
            if (auto name = string_at(&artist, "name")) names.push_back(std::move(*name));
        }
    }
    player.artists = fmt::format("{}", fmt::join(names, ", "));
    if (player.artists.empty()) player.artists = string_at(member(item, "show"), "name").value_or("");

    const json::value* images = member(member(item, "album"), "images");
    if (!images || !images->is_array()) images = member(item, "images");
    if (images && images->is_array()) player.image = pick_image(images->as_array());

    player.is_playing = bool_at(&root, "is_playing").value_or(false);
    player.progress_ms = count_at(&root, "progress_ms").value_or(0);
    player.duration_ms = count_at(item, "duration_ms").value_or(0);
    player.shuffle = bool_at(&root, "shuffle_state").value_or(false);
    player.repeat_state = string_at(&root, "repeat_state").value_or("off");
    const json::value* device = member(&root, "device");
    if (auto volume = count_at(device, "volume_percent"); volume && bool_at(device, "supports_volume") != false)
        player.volume = static_cast<uint8_t>(std::min<uint64_t>(*volume, 100));
    player.device = string_at(device, "name");
    player.link = string_at(member(item, "external_urls"), "spotify");
    return player;
}

std::optional<Playlist> playlist_from(const json::value& value) {
    auto name = string_at(&value, "name");
    if (!name || util::trim_white_space(*name).empty()) return std::nullopt;
    auto id = string_at(&value, "id");
    if (!id) return std::nullopt;
    Playlist playlist;
    playlist.name = std::move(*name);
    playlist.uri = string_at(&value, "uri").value_or("spotify:playlist:" + *id);
    playlist.link = string_at(member(&value, "external_urls"), "spotify")
                        .value_or(fmt::format("{}/playlist/{}", kOpenOrigin, *id));
    if (const json::value* images = member(&value, "images"); images && images->is_array() && !images->as_array().empty())
        playlist.image = string_at(&images->as_array().back(), "url");
    playlist.is_public = bool_at(&value, "public").value_or(true);
    return playlist;
}

std::vector<Playlist> playlists_from(const json::value& answer) {
    std::vector<Playlist> playlists;
    const json::value* items = member(&answer, "items");
    if (!items || !items->is_array()) return playlists;
    for (const auto& item : items->as_array()) {
        if (auto playlist = playlist_from(item)) playlists.push_back(std::move(*playlist));
    }
    return playlists;
}

awaitable<Result<std::pair<std::string, std::string>>> spotify_token(http::Http http) {
    auto clock = http::clock();
    if (auto cached = http.spotify_token_cell()) {
        http::Instant now = clock->now();
        http::Duration age = now > cached->fetched_at ? now - cached->fetched_at : http::Duration::zero();
        if (age < kTokenReuse) co_return std::pair(cached->id, cached->token);
    }
    auto connections = co_await http.send("GET", "/users/@me/connections", std::nullopt);
    if (!connections) co_return std::unexpected(std::move(connections.error()));
    const json::value* connection = nullptr;
    if (const auto* list = connections->if_array()) {
        for (const auto& element : *list) {
            if (string_at(&element, "type") == "spotify" && element.is_object()) {
                connection = &element;
                break;
            }
        }
    }
    if (!connection) co_return std::unexpected(Error(kNoConnection));
    std::string id = string_at(connection, "id").value_or("");

    std::optional<std::string> token;
    auto fresh = co_await http.send("GET", "/users/@me/connections/spotify/" + id + "/access-token", std::nullopt);
    if (fresh) token = string_at(&*fresh, "access_token");
    if (!token) token = string_at(connection, "access_token");
    if (!token) co_return std::unexpected(Error(kNoToken));
    http.store_spotify_token({id, *token, clock->now()});
    co_return std::pair(id, *token);
}

awaitable<Result<Answer>> spotify_request(http::Http http, std::string method, std::string url,
                                          std::optional<json::value> body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto token = co_await spotify_token(http);
        if (!token) co_return std::unexpected(std::move(token.error()));
        http::Prepared prepared = http.web_builder(method, url);
        http::Outgoing& out = prepared.outgoing;
        out.headers.push_back({"Authorization", "Bearer " + token->second});
        if (body) {
            out.body = util::json::to_text(*body, {.sort_keys = true});
            out.headers.push_back({"Content-Type", "application/json"});
        } else if (method != "GET") {
            out.headers.push_back({"Content-Length", "0"});
            out.body = std::string();
        }
        http::Instant start = http::clock()->now();
        http::Exchange exchange = co_await http::perform(*prepared.client, std::move(out));
        if (!exchange) {
            reqlog::record_media(method, url, start, std::nullopt, 0, std::string("couldn't reach Spotify"));
            co_return std::unexpected(Error(fmt::format("couldn't reach Spotify ({})", exchange.error().text)));
        }
        if (exchange->status == 401 && attempt == 0) {
            reqlog::record_media(method, url, start, 401, 0, std::string("token ran out; getting a new one"));
            http.forget_spotify_token();
            continue;
        }
        reqlog::record_media(method, url, start, exchange->status, exchange->body.size(), std::nullopt);
        Answer answer{exchange->status, std::nullopt};
        boost::system::error_code parse_error;
        json::value parsed = json::parse(exchange->body, parse_error);
        if (!parse_error) answer.json = std::move(parsed);
        co_return answer;
    }
    co_return std::unexpected(Error(kTokenRefused));
}

awaitable<Result<PlayerState>> spotify_player(http::Http http, std::string api_base) {
    auto state = co_await spotify_request(http, "GET", api_base + "/me/player?additional_types=episode", std::nullopt);
    if (!state) co_return std::unexpected(std::move(state.error()));
    PlayerState result;
    switch (state->status) {
    case 200:
        if (state->json) result.player = player_from(*state->json);
        break;
    case 204: break;
    case 403: {
        auto playing = co_await spotify_request(http, "GET", api_base + "/me/player/currently-playing", std::nullopt);
        if (!playing) co_return std::unexpected(std::move(playing.error()));
        if (playing->status == 200 && playing->json) result.player = player_from(*playing->json);
        break;
    }
    case 429: co_return std::unexpected(Error(kSlowedDown));
    default: co_return std::unexpected(Error(returned_text(state->status)));
    }
    if (result.player) co_return result;

    auto devices = co_await spotify_request(http, "GET", api_base + "/me/player/devices", std::nullopt);
    if (devices && devices->json) {
        if (const json::value* list = member(&*devices->json, "devices"); list && list->is_array()) {
            for (const auto& element : list->as_array()) {
                if (auto device = Device::from_value(element)) result.devices.push_back(std::move(*device));
            }
        }
    }
    co_return result;
}

}  // namespace discord::spotify
