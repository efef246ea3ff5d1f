#pragma once
// Screen-share streams in the call: the own stream and the watched ones
// from request to end, the gateway's stream dispatches, the sessions the
// backend starts for them and the per-frame time-outs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "backend/event.hpp"
#include "call/call_state.hpp"
#include "hosts/call_state.hpp"

namespace voice::stats {
struct Snapshot;
}

namespace kestrava::call {
class Host;
}

namespace kestrava::call {

// At most this many watched streams; 25 s to connect; viewer sounds only up to 25 viewers.
inline constexpr std::size_t kMaxWatched = 4;
inline constexpr std::chrono::seconds kStreamSetUp{25};
inline constexpr std::size_t kQuietViewerCount = 25;
// Viewer ids kept per stream (the true count is kept beside them).
inline constexpr std::size_t kMaxViewerIds = 100;

void watch_stream(call::Host& host, std::uint64_t user);
// Watches a user's stream in a voice channel, joining it first when needed.
void watch_stream_in_channel(call::Host& host, std::uint64_t user, std::uint64_t channel);
void stop_watching_all(call::Host& host);
// Stops watching one user's stream (at the service too) and frees its texture.
void stop_watching_user(call::Host& host, std::uint64_t user);
void stop_streaming(call::Host& host);
// A watched stream's volume in percent: kept in its record and voice.json's
// stream volumes (not saved yet) and handed to its running session's sound.
void set_stream_volume(call::Host& host, std::uint64_t streamer, float percent);

// STREAM_CREATE, STREAM_UPDATE, STREAM_DELETE and STREAM_SERVER_UPDATE.
void on_stream_event(call::Host& host, std::string_view name, const boost::json::value& data);
// A session the backend started, and a session's connected or ended report.
void on_stream_session(call::Host& host, backend::Event::StreamSession& session);
void on_stream_report(call::Host& host, backend::Event::StreamStatus& report);

// A session's statistics: codec, size, frame rate, bitrate, coder, dropped frames and keyframe requests.
std::string stream_stats_text(const voice::stats::Snapshot& stats);
// At most every 10 s (none in between): a line for each watched stream with
// a session, in list order, then one for the own stream's session.
inline constexpr std::chrono::seconds kStreamStatsInterval{10};
std::vector<std::string> stream_stats_lines(call::Host& host, Instant now);
void log_stream_stats(call::Host& host, Instant now);

// The streamers of the watched streams still not connected 25 s after their request, in list order.
std::vector<std::uint64_t> stalled_streams(const std::vector<hosts::WatchedStream>& streams, Instant now);

// The per-frame checks: set-up time-outs, streams outside a call, a waiting
// watch; the redraw they need.
std::optional<Millis> stream_upkeep(call::Host& host, Instant now);

// The ids of a STREAM_* "viewer_ids" array (decimal texts only, in order) and how many there were.
struct Viewers {
    std::vector<std::uint64_t> ids{};
    std::size_t count = 0;
};
Viewers read_viewer_ids(const boost::json::value* value);
// The toast text of a stream's end reason; none for ends the user caused.
std::optional<const char*> end_reason_text(std::optional<std::string_view> reason);

}  // namespace kestrava::call
