#pragma once
// Screen-share streams in the call: the own stream and the watched ones
// from request to end, the gateway's stream dispatches, the sessions the
// backend starts for them and the per-frame time-outs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "backend/event.hpp"
#include "call/call_state.hpp"

namespace voice::video_receive {
struct VideoStats;
}

namespace kestrava {
class App;
}

namespace kestrava::call {

// At most this many watched streams; 25 s to connect; viewer sounds only up to 25 viewers.
inline constexpr std::size_t kMaxWatched = 4;
inline constexpr std::chrono::seconds kStreamSetUp{25};
inline constexpr std::size_t kQuietViewerCount = 25;
// Viewer ids kept per stream (the true count is kept beside them).
inline constexpr std::size_t kMaxViewerIds = 100;

void watch_stream(App& app, std::uint64_t user);
// Watches a user's stream in a voice channel, joining it first when needed.
void watch_stream_in_channel(App& app, std::uint64_t user, std::uint64_t channel);
void stop_watching_all(App& app);
// Stops watching one user's stream (at the service too) and frees its texture.
void stop_watching_user(App& app, std::uint64_t user);
void stop_streaming(App& app);

// STREAM_CREATE, STREAM_UPDATE, STREAM_DELETE and STREAM_SERVER_UPDATE.
void on_stream_event(App& app, std::string_view name, const boost::json::value& data);
// A session the backend started, and a session's connected or ended report.
void on_stream_session(App& app, backend::Event::StreamSession& session);
void on_stream_report(App& app, backend::Event::StreamStatus& report);

// A watched stream's statistics line, from its picture slot's counters.
std::string watch_stats_text(const voice::video_receive::VideoStats& stats, std::uint32_t fps);
// At most every 10 s, a statistics line for each watched stream with a session.
inline constexpr std::chrono::seconds kStreamStatsInterval{10};
void log_stream_stats(App& app, Instant now);

// The streamers of the watched streams still not connected 25 s after their request, in list order.
std::vector<std::uint64_t> stalled_streams(const std::vector<hosts::WatchedStream>& streams, Instant now);

// The per-frame checks: set-up time-outs, streams outside a call, a waiting
// watch; the redraw they need.
std::optional<Millis> stream_upkeep(App& app, Instant now);

// The ids of a STREAM_* "viewer_ids" array (decimal texts only, in order) and how many there were.
struct Viewers {
    std::vector<std::uint64_t> ids{};
    std::size_t count = 0;
};
Viewers read_viewer_ids(const boost::json::value* value);
// The toast text of a stream's end reason; none for ends the user caused.
std::optional<const char*> end_reason_text(std::optional<std::string_view> reason);

}  // namespace kestrava::call
