#pragma once
// Mutes and notification levels of servers and channels: the end-time texts,
// the "Muted until {when}" line and the settings patches the service takes.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace date {
class time_zone;
}

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;
using SystemTime = std::chrono::system_clock::time_point;

inline constexpr std::int64_t kMuteForever = -1;

// The mute durations offered, in seconds, with their English labels.
inline constexpr std::array<std::pair<std::string_view, std::int64_t>, 6> kMuteDurations{{
    {"For 15 Minutes", 900},
    {"For 1 Hour", 3600},
    {"For 3 Hours", 10800},
    {"For 8 Hours", 28800},
    {"For 24 Hours", 86400},
    {"Until I turn it back on", kMuteForever},
}};

// RFC 3339 in UTC with milliseconds and "Z": 2025-03-01T12:00:00.250Z.
std::string utc_text(SystemTime t);
// The same in whole seconds ("2026-12-18T18:00:00Z").
std::string utc_seconds_text(SystemTime t);
// An RFC 3339 time with an offset or "Z"; none when it cannot be read.
std::optional<SystemTime> parse_utc_text(std::string_view text);
// RFC 3339 at full precision: "T", "t" or a space between date and time,
// optional fractions, "Z", "z" or a "+hh:mm" / "-hh:mm" offset.
std::optional<SystemTime> parse_rfc3339(std::string_view text);
// The end of a mute of `seconds` from now; none for 0, negative or forever.
std::optional<std::string> mute_end(SystemTime now, std::int64_t seconds);

// "Muted until 09:05" today, else "Muted until 24/12/2026, 09:05", in the
// zone (none: the system's); none when the end cannot be read.
std::optional<std::string> muted_until_text(std::string_view end, SystemTime now, const date::time_zone* zone = nullptr);
// The mute-duration button's text: the line above, or "Until I turn it back
// on" without an end or with one that cannot be read.
std::string mute_duration_text(const std::optional<std::string>& end, SystemTime now,
                               const date::time_zone* zone = nullptr);

// {"mute_config": {"selected_time_window": seconds, "end_time": end or null}}
// under "muted" (servers) or "mute" (channel overrides).
boost::json::value mute_patch(std::string_view flag, std::int64_t seconds, const std::optional<std::string>& end);

// Changes of the local settings and the patch of the server to send, as
// {"<server id>": patch}; none when nothing is to be sent.
std::optional<boost::json::value> mute_guild(Store& store, Id guild_id, std::int64_t seconds, SystemTime now);
std::optional<boost::json::value> unmute_guild(Store& store, Id guild_id);
std::optional<boost::json::value> mute_channel(Store& store, Id channel_id, bool mute, std::int64_t seconds,
                                               SystemTime now);

}  // namespace kestrava::nav
