/*
 * Turns the activities that local programs report into gateway activities and hands the list to
 * the presence. For each one set_activity_task first fills the shared cache with the application's
 * name, external image paths and asset names, then converts the activity with a merged copy of the
 * image tables. The cache mutex is held for the table accesses and released before a request is
 * awaited, so no lock spans a suspension. When the list is done, the generation number decides
 * whether it still counts.
 */
#include "backend/activity_tasks.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "backend/json_access.hpp"
#include "backend/rpc_protocol.hpp"
#include "backend/task_frame.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;

// Empty text is not a number here, which keeps an empty id or image name from passing as one.
bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

awaitable<std::string> application_name(const discord::http::Http& http, RpcActivityCache& cache, Id id) {
    const std::string key = id.to_string();
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = cache.names.find(key); found != cache.names.end()) co_return found->second;
    }
    auto answer = co_await http.send("GET", fmt::format("/oauth2/applications/{}/rpc", key), std::nullopt);
    // A failed request or a missing name gives "a game", which is cached like a real name, so
    // later calls for the same id take it from the cache.
    std::string name = answer ? text_member(&*answer, "name").value_or("a game") : std::string("a game");
    std::lock_guard lock(cache.mutex);
    cache.names[key] = name;
    co_return name;
}

awaitable<void> learn_external_images(const discord::http::Http& http, RpcActivityCache& cache, Id id,
                                      const json::value& activity) {
    json::array urls;
    {
        std::lock_guard lock(cache.mutex);
        for (auto key : {"large_image", "small_image"}) {
            auto image = text_member(member(&activity, "assets"), key);
            // Links already in the cache are left out; when none remain, no request is made.
            if (image && image->size() > 3 && image->starts_with("http") && !cache.external.contains(*image))
                urls.push_back(json::value(*image));
        }
    }
    if (urls.empty()) co_return;
    json::object body;
    body["urls"] = std::move(urls);
    auto answer = co_await http.send("POST", fmt::format("/applications/{}/external-assets", id.get()),
                                     json::value(std::move(body)));
    if (!answer || !answer->is_array()) co_return;
    std::lock_guard lock(cache.mutex);
    for (const auto& entry : answer->get_array()) {
        auto url = text_member(&entry, "url");
        auto path = text_member(&entry, "external_asset_path");
        // Stored under the program's own link, so activity_assets can swap it for the "mp:" path.
        // A link the answer leaves out is not cached, and the next activity with it asks again.
        if (url && path) cache.external[*url] = "mp:" + *path;
    }
}

awaitable<void> learn_asset_names(const discord::http::Http& http, RpcActivityCache& cache, Id id,
                                  const json::value& activity) {
    const std::string key = id.to_string();
    {
        std::lock_guard lock(cache.mutex);
        if (!needs_app_assets(activity) || cache.assets.contains(key)) co_return;
    }
    ImageLookup names;
    auto answer = co_await http.send("GET", fmt::format("/oauth2/applications/{}/assets", key), std::nullopt);
    if (!answer) {
        task_logger().warn("rpc: couldn't list application {}'s assets: {}", key, answer.error().text());
    } else if (const auto* list = answer->if_array()) {
        for (const auto& asset : *list) {
            auto name = text_member(&asset, "name");
            auto asset_id = text_member(&asset, "id");
            if (name && asset_id) names[*name] = *asset_id;
        }
    }
    std::lock_guard lock(cache.mutex);
    // Stored even when the request failed or the list was empty; the entry's presence is what
    // stops the next call from asking again.
    cache.assets[key] = std::move(names);
}

// A program's time in seconds (below 1e12) or milliseconds, as whole milliseconds.
std::int64_t activity_time_ms(double value) {
    if (std::isnan(value)) return 0;
    // 1700000000 is taken as seconds and becomes 1700000000000, while 1700000000000 is already
    // milliseconds and stays.
    if (value < 1e12) value *= 1000;
    value = std::round(value);
    // Converting a double outside the integer's range is undefined behaviour, so both ends,
    // infinities included, are clamped before the cast. NaN would slip through these comparisons,
    // which is why it is handled first.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::optional<json::object> activity_timestamps(const json::value* timestamps) {
    json::object kept;
    for (auto key : {"start", "end"})
        if (const auto* value = member(timestamps, key); value && value->is_number())
            kept[key] = activity_time_ms(value->to_number<double>());
    // None instead of an empty object, so presence_activity leaves the member out.
    return kept.empty() ? std::nullopt : std::optional(std::move(kept));
}

std::optional<json::object> activity_assets(const json::value* assets, const ImageLookup& lookup) {
    const auto* object = assets ? assets->if_object() : nullptr;
    if (!object) return std::nullopt;
    json::object kept;
    for (const auto& [key, value] : *object) {
        if (!value.is_string()) continue;
        const std::string_view text = value.get_string();
        if (key == "large_text" || key == "small_text" || key == "large_url" || key == "small_url") {
            kept[key] = value;
        } else if ((key == "large_image" || key == "small_image") && !text.empty()) {
            // "mp:" paths and numeric asset ids pass as they are. Other text must be in the table:
            // "logo" becomes "123" when the lookup maps it so, and is dropped when it has no
            // entry, as is an unresolved link.
            if (text.starts_with("mp:") || all_digits(text)) kept[key] = value;
            else if (auto found = lookup.find(std::string(text)); found != lookup.end()) kept[key] = found->second;
        }
    }
    return kept.empty() ? std::nullopt : std::optional(std::move(kept));
}

// The named string member of each object of `array`, at most `limit` of them.
std::vector<std::string> collect_strings(const json::value* array, std::string_view key, std::size_t limit) {
    std::vector<std::string> out;
    const auto* elements = array ? array->if_array() : nullptr;
    if (!elements) return out;
    for (const auto& element : *elements) {
        // Elements without the member don't count towards the limit.
        if (out.size() == limit) break;
        if (auto text = text_member(&element, key)) out.push_back(std::move(*text));
    }
    return out;
}

ImageLookup lookup_for(RpcActivityCache& cache, Id id) {
    std::lock_guard lock(cache.mutex);
    ImageLookup lookup = cache.external;
    // insert keeps keys that are already there, so an external link wins over an asset of the same
    // name. The caller gets a copy and can use it without the lock.
    if (auto found = cache.assets.find(id.to_string()); found != cache.assets.end())
        lookup.insert(found->second.begin(), found->second.end());
    return lookup;
}

}  // namespace

namespace rpc {

std::vector<std::string> collect_button_labels(const json::value* buttons) { return collect_strings(buttons, "label", 2); }
std::vector<std::string> collect_button_urls(const json::value* buttons) { return collect_strings(buttons, "url", 2); }
std::vector<std::string> collect_artist_ids(const json::value* artists) {
    return collect_strings(artists, "id", std::numeric_limits<std::size_t>::max());
}
std::vector<std::string> collect_artist_names(const json::value* artists) {
    return collect_strings(artists, "name", std::numeric_limits<std::size_t>::max());
}

}  // namespace rpc

std::optional<Id> application_id_from(std::string_view text) {
    if (!all_digits(text)) return std::nullopt;
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Catches numbers beyond 64 bits: 18446744073709551615 is accepted, 18446744073709551616 is
    // not.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Id(number);
}

bool needs_app_assets(const json::value& activity) {
    for (auto key : {"large_image", "small_image"}) {
        auto image = text_member(member(&activity, "assets"), key);
        if (image && !image->empty() && !image->starts_with("http") && !image->starts_with("mp:") &&
            !all_digits(*image))
            return true;
    }
    return false;
}

json::value presence_activity(const json::value& activity, Id application_id, const std::string& name,
                              const ImageLookup& lookup) {
    json::object converted;
    converted["application_id"] = application_id.to_string();
    converted["name"] = name;
    converted["type"] = rpc::mapped_activity_type(member(&activity, "type"));
    // Copied as the program sent them; a null counts as absent.
    for (auto key : {"details", "state", "party", "secrets", "instance", "details_url", "state_url",
                     "status_display_type"})
        if (const auto* value = member(&activity, key); value && !value->is_null()) converted[key] = *value;
    if (const auto* instance = member(&activity, "instance"); instance && instance->is_bool() && instance->get_bool())
        converted["flags"] = 1;
    if (auto timestamps = activity_timestamps(member(&activity, "timestamps"))) converted["timestamps"] = std::move(*timestamps);
    if (auto assets = activity_assets(member(&activity, "assets"), lookup)) converted["assets"] = std::move(*assets);
    const auto* buttons = member(&activity, "buttons");
    auto labels = rpc::collect_button_labels(buttons);
    auto urls = rpc::collect_button_urls(buttons);
    // Both lists go out or neither. Two buttons of which one has no url give 2 labels and 1 url,
    // so the activity is sent without buttons.
    if (!labels.empty() && labels.size() == urls.size()) {
        converted["buttons"] = json::array(labels.begin(), labels.end());
        converted["metadata"] = json::object{{"button_urls", json::array(urls.begin(), urls.end())}};
    }
    return converted;
}

awaitable<void> set_activity_task(discord::http::Http http, std::shared_ptr<RpcActivityCache> cache,
                                  std::shared_ptr<PresenceState> presence, Command::SetActivity command,
                                  std::uint64_t generation) {
    // Built aside and handed over whole, because the loop below can suspend at its requests and
    // another command can arrive meanwhile.
    std::vector<json::value> converted;
    for (const auto& [id, activity] : command.activities) {
        auto name = co_await application_name(http, *cache, id);
        co_await learn_external_images(http, *cache, id, activity);
        co_await learn_asset_names(http, *cache, id, activity);
        // Runs after the three steps above, since the lookup copied here must already hold what
        // they learned.
        converted.push_back(presence_activity(activity, id, name, lookup_for(*cache, id)));
    }
    // A newer command arrived while this one waited for the service: its list wins.
    if (cache->generation.load() != generation) co_return;
    task_logger().info("rpc: {} game activit{} in presence", converted.size(), converted.size() == 1 ? "y" : "ies");
    presence->set_games(std::move(converted));
}

}  // namespace kestrava::backend
