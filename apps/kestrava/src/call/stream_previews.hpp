#pragma once
// Preview images of streams the user does not watch, asked for at most once a
// minute per stream; what a streamer is doing; and the elapsed time a stream's card shows.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "hosts/call_interface.hpp"

namespace discord::model {
struct Activity;
}

namespace kestrava::call {
class Host;
}

namespace kestrava::call {

inline constexpr std::chrono::seconds kPreviewInterval{60};

// The preview address of the stream, if any is known; asks for a fresh one
// when the last request is over a minute old. A failed answer keeps the old address.
std::optional<std::string> fetch_stream_preview(call::Host& host, std::string_view stream_key);

// An application's icon address, none while it is not known (the lookup
// then asks for the application).
using AppIcon = std::function<std::optional<std::string>(discord::model::Id application)>;
// The first activity that is not a custom status, with its verb by type and
// its picture from its large image, else its application's icon; none without one.
std::optional<hosts::StreamActivity> activity_label(const std::vector<discord::model::Activity>& activities,
                                                    const AppIcon& app_icon = {});
// The own activities for the current user, else the user's presence's.
std::optional<hosts::StreamActivity> activity_label(const call::Host& host, std::uint64_t user,
                                                    const AppIcon& app_icon = {});

// Hours, minutes and seconds since `started_ms` ("1:02:03"); a start in the future is 0:00:00.
std::string stream_elapsed_text(std::int64_t now_ms, std::int64_t started_ms);

}  // namespace kestrava::call
