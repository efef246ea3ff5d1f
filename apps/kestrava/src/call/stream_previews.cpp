/*
 * Keeps a cached preview address for each stream key and builds the label that tells what a
 * streamer is doing. Callers poll fetch_stream_preview: each call first collects an answer that
 * has come in, then starts a request if the entry is too old, and returns the address known so far
 * without waiting. The cache lives in the host's voice call state, so it outlasts the single
 * calls. The activity and elapsed-time helpers just compute from their arguments and the store.
 */
#include "call/stream_previews.hpp"

#include <fmt/format.h>

#include <boost/json.hpp>

#include "call/host.hpp"
#include "discord/model/activity.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::call {
namespace {

// The same text names the request in take_result, in_flight and start_request, so a stream's
// answer finds its way back to that stream.
std::string preview_request_key(std::string_view stream_key) { return "stream_preview:" + std::string(stream_key); }

std::optional<std::string> preview_url_of(const RequestAnswer& result) {
    if (!result) return std::nullopt;
    const auto* object = result->if_object();
    if (!object) return std::nullopt;
    const auto* url = object->if_contains("url");
    if (!url || !url->is_string()) return std::nullopt;
    return std::string(url->as_string());
}

}  // namespace

std::optional<std::string> fetch_stream_preview(call::Host& host, std::string_view stream_key) {
    const std::string key = preview_request_key(stream_key);
    auto& previews = host.voice_call().stream_previews;
    const auto now = host.now();
    auto entry = previews.find(stream_key);
    // An answer without a usable address leaves a known one in place. With no entry yet, even a
    // failed answer creates one stamped now, which holds back the next request.
    if (auto result = host.take_result(key)) {
        const auto url = preview_url_of(*result);
        if (entry == previews.end()) entry = previews.emplace(std::string(stream_key), StreamPreview{url, now}).first;
        else if (url) entry->second.url = url;
    }
    // An entry exactly 60 seconds old still counts as fresh. The age runs from the start of the
    // request, not from its answer, so a failing request is not repeated on the next call.
    const bool fresh = entry != previews.end() && now - entry->second.at <= kPreviewInterval;
    if (!fresh && !host.in_flight(key)) {
        if (entry == previews.end()) entry = previews.emplace(std::string(stream_key), StreamPreview{}).first;
        entry->second.at = now;
        // The version in the path is the wall clock in milliseconds, so requests made at different
        // times ask for different paths.
        const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
        host.start_request(key, backend::HttpMethod::get, fmt::format("/streams/{}/preview?version={}", stream_key, wall));
    }
    return entry == previews.end() ? std::nullopt : entry->second.url;
}

std::optional<hosts::StreamActivity> activity_label(const std::vector<discord::model::Activity>& activities,
                                                    const AppIcon& app_icon) {
    using discord::model::ActivityType;
    const auto found = std::ranges::find_if(
        activities, [](const discord::model::Activity& a) { return !discord::model::is_custom_status(a.type); });
    if (found == activities.end()) return std::nullopt;
    const auto verb = [&]() -> std::string_view {
        switch (found->type) {
        case ActivityType::streaming: return i18n::tr("Streaming");
        case ActivityType::listening: return i18n::tr("Listening to");
        case ActivityType::watching: return i18n::tr("Watching");
        case ActivityType::competing: return i18n::tr("Competing in");
        default: return i18n::tr("Playing");
        }
    }();
    hosts::StreamActivity label{.name = found->name, .verb = std::string(verb)};
    if (found->assets && found->assets->large_image) label.icon_url = found->asset_url(*found->assets->large_image);
    // Reached without a large image, and also when asset_url gave no address for it. An empty
    // app_icon function is skipped.
    if (!label.icon_url && found->application_id && app_icon) label.icon_url = app_icon(*found->application_id);
    if (found->timestamps) label.started_at = found->timestamps->start;
    return label;
}

std::optional<hosts::StreamActivity> activity_label(const call::Host& host, std::uint64_t user,
                                                    const AppIcon& app_icon) {
    const auto& store = host.store();
    if (const auto me = store.my_id(); me && me->get() == user) return activity_label(store.activities, app_icon);
    const auto presence = store.presences.find(discord::model::Id(user));
    if (presence == store.presences.end()) return std::nullopt;
    return activity_label(presence->second.activities, app_icon);
}

std::string stream_elapsed_text(std::int64_t now_ms, std::int64_t started_ms) {
    // A span of 3723999 ms is 3723 whole seconds and prints as 1:02:03. Hours do not wrap into
    // days, so 25 hours print as 25:00:00.
    const auto seconds = std::max<std::int64_t>(0, now_ms - started_ms) / 1000;
    return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace kestrava::call
