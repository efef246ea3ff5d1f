#pragma once
// The game activities local programs report, completed with application
// names and images from the service and put into the presence.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/presence_state.hpp"
#include "discord/http/http.hpp"

namespace kestrava::backend {

using ImageLookup = std::unordered_map<std::string, std::string>;

// What the activity tasks learn once and keep: application names, their
// asset names, external image paths; and the number of the newest command.
struct RpcActivityCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> names;
    std::unordered_map<std::string, ImageLookup> assets;
    ImageLookup external;
    std::atomic<std::uint64_t> generation{0};
};

namespace rpc {
// The first two button labels and urls, the artists' ids and names: the
// string member of each object element, others skipped.
std::vector<std::string> collect_button_labels(const boost::json::value* buttons);
std::vector<std::string> collect_button_urls(const boost::json::value* buttons);
std::vector<std::string> collect_artist_ids(const boost::json::value* artists);
std::vector<std::string> collect_artist_names(const boost::json::value* artists);
}  // namespace rpc

// An application id a local program sent, taken only as a decimal snowflake.
std::optional<Id> application_id_from(std::string_view text);

// Whether the activity names an image by asset name (not a link, not "mp:",
// not all digits).
bool needs_app_assets(const boost::json::value& activity);

// The gateway activity of a local program's activity, its images replaced through `lookup`.
boost::json::value presence_activity(const boost::json::value& activity, Id application_id, const std::string& name,
                                     const ImageLookup& lookup);

// Converts the command's activities; only the newest command's list reaches the presence.
boost::asio::awaitable<void> set_activity_task(discord::http::Http http, std::shared_ptr<RpcActivityCache> cache,
                                               std::shared_ptr<PresenceState> presence,
                                               Command::SetActivity command, std::uint64_t generation);

}  // namespace kestrava::backend
