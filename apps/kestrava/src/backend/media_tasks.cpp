#include "backend/media_tasks.hpp"

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;
using discord::model::AppInfo;

std::string id_query(std::span<const Id> ids, std::string_view name) {
    std::string query;
    for (const auto id : ids) query += fmt::format("{}{}={}", query.empty() ? "" : "&", name, id.get());
    return query;
}

// The records of a list answer that read; nothing for any other answer.
template <class T>
std::vector<T> readable_items(const json::value& answer) {
    std::vector<T> items;
    if (const auto* list = answer.if_array())
        for (const auto& element : *list)
            if (auto read = T::deserialize_value_ref(element)) items.push_back(std::move(*read));
    return items;
}

awaitable<void> load_game_batch(const TaskContext& context, std::span<const Id> batch) {
    std::vector<AppInfo> apps;
    auto public_apps = co_await context.http.send("GET", "/applications/public?" + id_query(batch, "application_ids"),
                                                  std::nullopt);
    if (public_apps)
        apps = readable_items<AppInfo>(*public_apps);
    else
        task_logger().warn("game info: {}", error_text(public_apps.error()));

    auto games = co_await context.http.send("GET", "/games?" + id_query(batch, "game_ids"), std::nullopt);
    if (!games) {
        util::log::debug(task_logger(), "game covers: {}", error_text(games.error()));
    } else if (const auto* list = games->if_array()) {
        for (const auto& element : *list) {
            auto game = AppInfo::from_game(element);
            if (!game) continue;
            auto known = std::find_if(apps.begin(), apps.end(), [&](const AppInfo& app) { return app.id == game->id; });
            if (known != apps.end())
                known->game_cover = std::move(game->game_cover);
            else
                apps.push_back(std::move(*game));
        }
    }
    if (!apps.empty()) context.sink.send({Event::GameInfoLoaded{std::move(apps)}});
}

}  // namespace

awaitable<void> load_sound_task(discord::http::Http http, EventSink sink, Command::LoadSound command) {
    auto prepared = http.web_builder("GET", command.url);
    auto exchange = co_await discord::http::perform(*prepared.client, std::move(prepared.outgoing));
    Outcome<SharedBytes> result = std::unexpected(Error::local(""));
    if (!exchange) {
        result = std::unexpected(Error{ErrorKind::network, exchange.error().text, {}, {}, {}, {}});
    } else if (exchange->status >= 400 && exchange->status <= 599) {
        result = std::unexpected(Error{ErrorKind::service,
                                       i18n::tr_args("the sound's address answered {status}", {{"status", exchange->status}}),
                                       exchange->status, {}, {}, {}});
    } else {
        const auto& body = exchange->body;
        result = std::make_shared<const std::vector<std::uint8_t>>(body.begin(), body.end());
    }
    sink.send({Event::SoundLoaded{std::move(command.url), std::move(result)}});
}

awaitable<void> load_game_info_task(TaskContext context, Command::LoadGameInfo command) {
    const std::span<const Id> ids(command.ids);
    for (std::size_t start = 0; start < ids.size(); start += kGameBatch)
        co_await load_game_batch(context, ids.subspan(start, std::min(kGameBatch, ids.size() - start)));
}

awaitable<void> load_gifs_task(TaskContext context, Command::LoadTrendingGifs command) {
    constexpr std::string_view kFormat = "media_format=mp4&provider=tenor&locale=en-US";
    const std::string path = command.query ? fmt::format("/gifs/search?q={}&{}",
                                                         discord::http::percent_encode(*command.query), kFormat)
                                           : fmt::format("/gifs/trending-gifs?{}", kFormat);
    auto answer = co_await context.http.send("GET", path, std::nullopt);
    Outcome<std::vector<discord::model::Gif>> result = std::unexpected(Error::local(""));
    if (answer)
        result = readable_items<discord::model::Gif>(*answer);
    else
        result = std::unexpected(Error::from(answer.error()));
    context.sink.send({Event::GifsLoaded{std::move(command.query), std::move(result)}});
}

}  // namespace kestrava::backend
