/*
 * Runs the life of the own stream and of the watched ones, from the request through the service's
 * events and the media session to the end. Watching adds a record and sends a command;
 * on_stream_event fills in the stream's server details, and once both halves are there
 * start_sessions asks the backend for a session. The session handle and later reports come back
 * through on_stream_session and on_stream_report, matched by generation number. stream_upkeep has
 * to be called regularly, as it ends requests that take too long, clears up after a call and
 * carries out a postponed watch. The records are shared with the viewer, and whoever takes one out
 * must also stop its session and free its texture.
 */
#include "call/streams.hpp"

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "backend/shown_reasons.hpp"
#include "call/host.hpp"
#include "call/call_upkeep.hpp"
#include "call/voice_call.hpp"
#include "hosts/stream_views.hpp"
#include "hosts/voice_menu_host.hpp"
#include "i18n/i18n.hpp"
#include "store/json_read.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "voice/stream/stream_task.hpp"
#include "voice/video/output.hpp"

namespace kestrava::call {
namespace {

namespace json = boost::json;

// Played when take_viewers answers 1; the cue below belongs to its answer of -1.
constexpr std::uint8_t kCueViewerJoined = 11;
constexpr std::uint8_t kCueViewerLeft = 12;

spdlog::logger& streams_log() {
    static const auto logger = util::log::logger("kestrava::golive");
    return *logger;
}

hosts::CallHosts& records(call::Host& host) { return host.call().hosts; }

// The session mixes the stream's sound at the record's volume; a volume that is not a number leaves it.
void hand_volume_to_session(const hosts::WatchedStream& stream) {
    // The finite check has to come first, because clamping does not remove a NaN. A record volume
    // of 1.0 stands for 100 percent, so 2.0 is the loudest value passed on.
    if (stream.handle && std::isfinite(stream.volume))
        stream.handle->volume->store(hosts::stream_audio_percent(std::clamp(stream.volume, 0.0f, 2.0f)));
}

bool connected_call(const call::Host& host) {
    const auto& call = host.voice_call().current;
    return call && call->connected;
}

// The record keeps this text, and on_stream_event finds the record by comparing it with the key in
// the event. A call without a guild passes false and 0.
std::string key_for(const CallState& call, std::uint64_t user) {
    return hosts::stream_key(call.guild.has_value(), call.guild ? call.guild->get() : 0, call.channel.get(), user);
}

// Sets all three focus fields together, so that an earlier camera choice cannot compete with the
// stream.
void focus_stream(CallFocus& focus, std::uint64_t user) {
    focus.camera_focused = false;
    focus.stream = user;
    focus.camera.reset();
}

void free_texture(const std::optional<ondrel::TextureId>& texture) {
    // Does nothing without a UI context, as there is then no texture store to give the texture
    // back to.
    if (texture && ui::has_context()) ui::context().textures().free(*texture);
}

// The handle is emptied before the stop, so a second call on the same record does nothing.
void stop_own_session(hosts::OwnStream& own) {
    if (auto handle = std::exchange(own.handle, nullptr)) handle->stop();
}

// Takes a watched stream out (no command sent): its session stops and its
// full screen and focus go with it.
hosts::WatchedStream remove_watched(call::Host& host, std::size_t index) {
    auto& streams = records(host).watched_streams;
    // Moved out before the erase, so the caller owns the record and can still use its key and
    // texture. Freeing the texture is left to the caller.
    hosts::WatchedStream stream = std::move(streams[index]);
    streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(index));
    if (stream.handle) stream.handle->stop();
    // The window leaves full screen just when the removed stream was the one filling it; removing
    // another stream does not disturb it.
    if (stream.full_screen) records(host).window_fullscreen = false;
    if (records(host).fullscreen_stream == stream.streamer) records(host).fullscreen_stream.reset();
    auto& focus = host.voice_call().focus;
    if (focus.stream == stream.streamer) focus.stream.reset();
    return stream;
}

// Someone who is not watched is ignored without a command, so callers need not check first. The
// order is record out, command sent, texture freed.
void stop_watching_one(call::Host& host, std::uint64_t user) {
    const auto& streams = records(host).watched_streams;
    const auto it = std::ranges::find(streams, user, &hosts::WatchedStream::streamer);
    if (it == streams.end()) return;
    auto stream = remove_watched(host, static_cast<std::size_t>(it - streams.begin()));
    streams_log().info("watch: stopping {}", stream.stream_key);
    host.send({backend::Command::StreamDelete{.stream_key = stream.stream_key}});
    free_texture(stream.texture);
}

// Ids arrive as text in the event. A missing field and text that is not an id both give none.
std::optional<std::uint64_t> rtc_id(const json::value& data, std::string_view key) {
    const auto text = store::as_text(store::member(data, key));
    if (!text) return std::nullopt;
    const auto id = store::id_from_text(*text);
    return id ? std::optional(id->get()) : std::nullopt;
}

template <class Record>
std::optional<backend::MediaConnection> connect_info(const Record& record, std::uint64_t me,
                                                     const std::string& session) {
    // The created event and the server event may come in either order; until both have been taken
    // there is nothing to connect to. The generation of 0 is a placeholder that start_sessions
    // overwrites.
    if (record.phase != hosts::StreamPhase::created || !record.server) return std::nullopt;
    return backend::MediaConnection{.session_id = session,
                                    .token = record.server->token,
                                    .endpoint = record.server->endpoint,
                                    .user_id = Id(me),
                                    .guild_id = std::nullopt,
                                    .channel_id = Id(record.rtc_channel_id),
                                    .generation = 0};
}

void start_sessions(call::Host& host) {
    const auto me = host.store().my_id();
    const auto& call = host.voice_call().current;
    // Without the own user id or the voice session id no stream can connect. The records stay
    // unstarted and are tried again after the next matching stream event.
    if (!me || !call || !call->voice_session) return;
    auto& own = records(host).own_stream;
    if (own && !own->session_started)
        if (auto info = connect_info(*own, me->get(), *call->voice_session)) {
            // Marked before the command goes out, so further events for this stream do not start a
            // second session. take_server clears the mark when new server details arrive, which
            // leads to a reconnect through this same path.
            own->session_started = true;
            // A new number for each attempt. A handle from an earlier attempt that arrives late no
            // longer matches and is stopped in on_stream_session.
            own->generation = hosts::next_stream_number();
            stop_own_session(*own);
            info->generation = own->generation;
            streams_log().info("re vizo: connecting (stream {})", own->generation);
            host.send({backend::Command::StartStreamSession{.connection = std::move(*info),
                                                           .source_id = own->source.id,
                                                           .source_name = own->source.name,
                                                           .window = own->source.window,
                                                           .width = 0,
                                                           .height = own->resolution,
                                                           .frame_rate = own->frame_rate,
                                                           .share_audio = own->share_audio,
                                                           .server_id = own->rtc_server_id}});
        }
    for (auto& watched : records(host).watched_streams) {
        if (watched.session_started) continue;
        auto info = connect_info(watched, me->get(), *call->voice_session);
        if (!info) continue;
        watched.session_started = true;
        watched.generation = hosts::next_stream_number();
        if (auto handle = std::exchange(watched.handle, nullptr)) handle->stop();
        info->generation = watched.generation;
        streams_log().info("watch: connecting (stream {})", watched.generation);
        host.send({backend::Command::StartWatchSession{.connection = std::move(*info),
                                                      .server_id = watched.rtc_server_id}});
    }
}

template <class Record>
void take_server(Record& record, const json::value& data) {
    const auto token = store::as_text(store::member(data, "token"));
    const auto endpoint = store::as_text(store::member(data, "endpoint"));
    // Both values are needed; an update with one of them missing leaves the former server and the
    // running session untouched.
    if (!token || !endpoint) return;
    record.server = hosts::StreamServer{std::string(*token), std::string(*endpoint)};
    record.session_started = false;
}

template <class Record>
bool take_created(Record& record, const json::value& data) {
    const auto server = rtc_id(data, "rtc_server_id");
    // Without a server id the record stays in its former phase, so connect_info keeps holding the
    // session back.
    if (!server) return false;
    record.phase = hosts::StreamPhase::created;
    record.rtc_server_id = *server;
    // If the event names no channel id of its own, the server id serves as the channel id too.
    record.rtc_channel_id = rtc_id(data, "rtc_channel_id").value_or(*server);
    auto viewers = read_viewer_ids(store::member(data, "viewer_ids"));
    record.viewer_ids = std::move(viewers.ids);
    record.viewer_count = viewers.count;
    return true;
}

// The viewer sound of a changed count: +1 joined, -1 left, 0 none.
template <class Record>
int take_viewers(Record& record, const json::value& data, bool flowing) {
    auto viewers = read_viewer_ids(store::member(data, "viewer_ids"));
    // The old count is read before it is overwritten, as the sound depends on the difference.
    const std::size_t before = record.viewer_count;
    record.viewer_ids = std::move(viewers.ids);
    record.viewer_count = viewers.count;
    // No sound before the stream is flowing, for an unchanged count, or when either count is above
    // the quiet limit. A change from 2 to 3 within the limit answers 1, and from 3 to 2 answers
    // -1.
    if (!flowing || before == viewers.count || before > kQuietViewerCount || viewers.count > kQuietViewerCount)
        return 0;
    return viewers.count > before ? 1 : -1;
}

void stream_deleted(call::Host& host, bool own, std::optional<std::size_t> watched, const json::value& data) {
    // The two cases treat a missing text differently. For user_requested the own stream ends
    // without a toast, while a watched stream still gets the general message that it ended.
    const auto text = end_reason_text(store::as_text(store::member(data, "reason")));
    if (own) {
        // No delete command is sent here, unlike in stop_streaming, because the service itself has
        // announced the end.
        auto record = std::exchange(records(host).own_stream, std::nullopt);
        stop_own_session(*record);
        free_texture(record->preview_texture);
        if (text) host.push_toast(i18n::tr_args("Your stream ended: {reason}", {{"reason", i18n::tr(*text)}}), true);
    } else if (watched) {
        auto record = remove_watched(host, *watched);
        free_texture(record.texture);
        host.push_toast_str(i18n::tr(text.value_or("The stream ended.")), false);
    }
}

}  // namespace

Viewers read_viewer_ids(const json::value* value) {
    Viewers viewers;
    const auto* array = store::as_array(value);
    if (!array) return viewers;
    for (const auto& element : *array) {
        const auto* text = element.if_string();
        if (!text) continue;
        const auto id = store::id_from_text(*text);
        if (!id) continue;
        // Counts each valid id, even after the list has reached kMaxViewerIds, so the count can be
        // larger than the list. Elements that are not text or not an id count for nothing.
        ++viewers.count;
        if (viewers.ids.size() < kMaxViewerIds) viewers.ids.push_back(id->get());
    }
    return viewers;
}

std::optional<const char*> end_reason_text(std::optional<std::string_view> reason) {
    // These reasons, like a missing one, need no explanation to the user. A reason not known here
    // falls through to the general text at the end.
    if (!reason || *reason == "user_moved" || *reason == "user_requested" || *reason == "user_disconnected")
        return std::nullopt;
    if (*reason == "stream_full") return i18n::marked("The stream is full.");
    if (*reason == "unauthorized") return i18n::marked("You don't have permission to stream here.");
    return i18n::marked("The stream ended.");
}

void watch_stream(call::Host& host, std::uint64_t user) {
    if (!connected_call(host)) {
        host.push_toast_str(i18n::tr("Join the voice channel to watch."), true);
        return;
    }
    const CallState& call = *host.voice_call().current;
    auto& focus = host.voice_call().focus;
    auto& streams = records(host).watched_streams;
    // Asking again for a stream that is already watched moves the focus to it and sends nothing.
    if (std::ranges::find(streams, user, &hosts::WatchedStream::streamer) != streams.end()) {
        focus_stream(focus, user);
        return;
    }
    const auto me = host.store().my_id();
    std::size_t streaming = 0;
    if (const auto users = host.store().voice_channel_users.find(call.channel);
        users != host.store().voice_channel_users.end())
        for (const Id other : users->second)
            if (other != me && host.store().voice_flags(call.channel, other).self_stream) ++streaming;
    const bool several = streaming > 1;
    // The streamers are collected first because stop_watching_one erases from the vector this loop
    // walks through.
    std::vector<std::uint64_t> replaced;
    for (const auto& stream : streams)
        if (!several || stream.channel_id != call.channel.get()) replaced.push_back(stream.streamer);
    for (const auto streamer : replaced) stop_watching_one(host, streamer);
    // Checked after the replacement, so the places it freed already count.
    if (streams.size() >= kMaxWatched) {
        host.push_toast(i18n::tr_args("You can watch up to {n} streams at once. Stop one first.", {{"n", kMaxWatched}}),
                       true);
        return;
    }
    const bool first = streams.empty();
    hosts::WatchedStream stream;
    stream.stream_key = key_for(call, user);
    streams_log().info("watch: requesting {}", stream.stream_key);
    host.send({backend::Command::StreamWatch{.stream_key = stream.stream_key}});
    // Gives the record a number of its own while it waits; start_sessions puts a new one in its
    // place when it connects.
    stream.generation = hosts::next_stream_number();
    const auto& volumes = host.voice_prefs().stream_volumes;
    const auto volume = volumes.find(user);
    // Preferences hold percent and the record a factor: 150 becomes 1.5, and a streamer without a
    // saved volume starts at 1.0.
    stream.volume = volume == volumes.end() ? 1.0f : volume->second / 100.0f;
    stream.requested_at = host.now();
    stream.streamer = user;
    stream.channel_id = call.channel.get();
    streams.push_back(std::move(stream));
    // A lone stream takes the focus at once. When several people stream, the first one watched
    // sets camera_focused, so the large viewer stays away, and later ones leave the focus as it
    // is.
    if (!several) focus_stream(focus, user);
    else if (first) focus.camera_focused = true;
}

void watch_stream_in_channel(call::Host& host, std::uint64_t user, std::uint64_t channel) {
    const auto& call = host.voice_call().current;
    if (call && call->channel.get() == channel && call->connected) {
        watch_stream(host, user);
        return;
    }
    // The wish is kept until stream_upkeep sees the call connected to this channel, and a newer
    // wish replaces it. If the user is already in the channel and still connecting, no second join
    // is made.
    host.voice_call().pending_watch = PendingWatch{.user = user, .channel = channel};
    if (!call || call->channel.get() != channel) join_voice(host, Id(channel));
}

void stop_watching_user(call::Host& host, std::uint64_t user) { stop_watching_one(host, user); }

void stop_watching_all(call::Host& host) {
    // The ids are copied because each stop shortens the vector.
    std::vector<std::uint64_t> streamers;
    for (const auto& stream : records(host).watched_streams) streamers.push_back(stream.streamer);
    for (const auto streamer : streamers) stop_watching_one(host, streamer);
}

void stop_streaming(call::Host& host) {
    // The record is taken out before anything else, and without one the call ends quietly.
    // stream_upkeep relies on that when it clears up after a call.
    auto own = std::exchange(records(host).own_stream, std::nullopt);
    if (!own) return;
    streams_log().info("re vizo: stopping {}", own->stream_key);
    stop_own_session(*own);
    host.send({backend::Command::StreamDelete{.stream_key = own->stream_key}});
    free_texture(own->preview_texture);
}

void set_stream_volume(call::Host& host, std::uint64_t streamer, float percent) {
    hosts::set_stream_volume(host.voice_prefs(), records(host), streamer, percent);
    // A stream whose session has not arrived yet has no handle to pass the volume to;
    // on_stream_session does it when the handle comes.
    for (const auto& stream : records(host).watched_streams)
        if (stream.streamer == streamer) hand_volume_to_session(stream);
}

void on_stream_event(call::Host& host, std::string_view name, const json::value& data) {
    const auto key = store::as_text(store::member(data, "stream_key"));
    if (!key) return;
    auto& hosts = records(host);
    const bool own = hosts.own_stream && hosts.own_stream->stream_key == *key;
    const auto found = std::ranges::find(hosts.watched_streams, *key, &hosts::WatchedStream::stream_key);
    const std::optional<std::size_t> watched =
        found == hosts.watched_streams.end() ? std::nullopt
                                             : std::optional(static_cast<std::size_t>(found - hosts.watched_streams.begin()));
    // Events for streams without a record are dropped. This includes the delete event that answers
    // our own stop, since the record is gone by then, so it shows no toast.
    if (!own && !watched) return;
    if (name == "STREAM_SERVER_UPDATE") {
        if (own) take_server(*hosts.own_stream, data);
        else take_server(hosts.watched_streams[*watched], data);
    } else if (name == "STREAM_CREATE") {
        if (own) {
            // The command that clears the pause goes out just when the created event could be
            // used.
            if (take_created(*hosts.own_stream, data))
                host.send({backend::Command::StreamSetPaused{.stream_key = std::string(*key), .paused = false}});
        } else {
            take_created(hosts.watched_streams[*watched], data);
        }
    } else if (name == "STREAM_UPDATE") {
        int outcome = 0;
        if (own) outcome = take_viewers(*hosts.own_stream, data, hosts.own_stream->live);
        if (watched) {
            auto& stream = hosts.watched_streams[*watched];
            outcome = take_viewers(stream, data, stream.connected);
        }
        if (outcome > 0) play_call_cue(host, kCueViewerJoined);
        if (outcome < 0) play_call_cue(host, kCueViewerLeft);
    } else if (name == "STREAM_DELETE") {
        stream_deleted(host, own, watched, data);
    }
    // Any of the events above may have brought the missing half of the connection details, so this
    // runs after each one that matched.
    start_sessions(host);
}

void on_stream_session(call::Host& host, backend::Event::StreamSession& session) {
    auto& hosts = records(host);
    std::visit(util::Overloaded{
                   [&](std::shared_ptr<voice::StreamInner>& handle) {
                       if (!handle) return;
                       if (!hosts.own_stream || hosts.own_stream->generation != session.generation) {
                           // Nobody would hold this session any more: its stream was stopped or
                           // reconnected while the backend was still setting it up.
                           handle->stop();
                           return;
                       }
                       hosts.own_stream->handle = std::move(handle);
                   },
                   [&](std::shared_ptr<voice::WatchSession>& handle) {
                       if (!handle) return;
                       const auto it =
                           std::ranges::find(hosts.watched_streams, session.generation, &hosts::WatchedStream::generation);
                       if (it == hosts.watched_streams.end()) {
                           handle->stop();
                           return;
                       }
                       it->handle = std::move(handle);
                       // Volume changes made while the session was being set up are stored in the
                       // record alone, so they are handed over here.
                       hand_volume_to_session(*it);
                   },
               },
               session.handle);
}

void on_stream_report(call::Host& host, backend::Event::StreamStatus& report) {
    using Ended = backend::Event::StreamStatus;
    const hosts::StreamReport reported =
        std::visit(util::Overloaded{[](Ended::Connected) { return hosts::StreamReport(hosts::StreamConnected{}); },
                                    [](Ended::EndedWithoutReason) {
                                        return hosts::StreamReport(hosts::StreamEndedQuietly{});
                                    },
                                    [](const std::string& reason) { return hosts::StreamReport(reason); }},
                   report.report);
    auto& hosts = records(host);
    if (std::holds_alternative<hosts::StreamConnected>(reported)) {
        // Both checks read the state before the records take the report below, so the line is
        // logged for the first connection and not for a repeated report.
        if (hosts.own_stream && hosts.own_stream->generation == report.generation && !hosts.own_stream->live)
            streams_log().info("re vizo: live (stream {})", report.generation);
        for (const auto& stream : hosts.watched_streams)
            if (stream.generation == report.generation && !stream.connected) {
                streams_log().info("watch: connected (stream {})", report.generation);
                break;
            }
    }
    const auto* reason = std::get_if<std::string>(&reported);
    if (reason) streams_log().info("stream {} ended: {}", report.generation, *reason);
    auto effects = hosts::on_stream_report(hosts, reported, report.generation);
    // A record handed back here gets the same ending as in stop_streaming: session stopped,
    // command sent, texture freed.
    if (effects.own) {
        streams_log().info("re vizo: stopping {}", effects.own->stream_key);
        stop_own_session(*effects.own);
        host.send({backend::Command::StreamDelete{.stream_key = effects.own->stream_key}});
        free_texture(effects.own->preview_texture);
    }
    if (effects.watched) {
        streams_log().info("watch: stopping {}", effects.watched->stream_key);
        if (effects.watched->handle) effects.watched->handle->stop();
        // This path does not go through remove_watched, so the focus has to be released here.
        if (host.voice_call().focus.stream == effects.watched->streamer) host.voice_call().focus.stream.reset();
        host.send({backend::Command::StreamDelete{.stream_key = effects.watched->stream_key}});
        free_texture(effects.watched->texture);
    }
    // A quiet end carries no reason text and therefore shows no toast.
    if (effects.toast && reason)
        host.push_toast(i18n::tr_args(effects.toast, {{"reason", backend::share_failure(*reason)}}), true);
}

std::string stream_stats_text(const voice::stats::Snapshot& stats) {
    return fmt::format("{} {}x{} {:.0f}fps {}kbps via {} (dropped {}, keyframe requests {})", stats.codec, stats.width,
                       stats.height, stats.frame_rate, stats.bitrate_kbps, stats.implementation, stats.dropped,
                       stats.keyframe_requests);
}

std::vector<std::string> stream_stats_lines(call::Host& host, Instant now) {
    auto& logged = host.voice_call().stream_stats_logged_at;
    if (logged && now - *logged < kStreamStatsInterval) return {};
    // The time is stored even if no stream has counters, so the next lines are due a full interval
    // later in that case as well.
    logged = now;
    std::vector<std::string> lines;
    const auto& streams = records(host);
    for (const auto& stream : streams.watched_streams)
        if (stream.handle && stream.handle->counters())
            lines.push_back(fmt::format("watch stats ({}): {}", stream.streamer,
                                        stream_stats_text(stream.handle->counters()->snapshot(now))));
    if (streams.own_stream && streams.own_stream->handle && streams.own_stream->handle->counters())
        lines.push_back(fmt::format("re vizo stats: {}", stream_stats_text(streams.own_stream->handle->counters()->snapshot(now))));
    return lines;
}

void log_stream_stats(call::Host& host, Instant now) {
    // Below the info level the snapshots are not taken.
    if (!streams_log().should_log(spdlog::level::info)) return;
    for (const auto& line : stream_stats_lines(host, now)) streams_log().info("{}", line);
}

std::vector<std::uint64_t> stalled_streams(const std::vector<hosts::WatchedStream>& streams, Instant now) {
    std::vector<std::uint64_t> stalled;
    // A request counts as stalled from the exact moment its time is up. Streams that have
    // connected are left out, however old their request is.
    for (const auto& stream : streams)
        if (!stream.connected && stream.requested_at + kStreamSetUp <= now) stalled.push_back(stream.streamer);
    return stalled;
}

// Returns how soon the caller should draw again, or none when there is nothing to wait for.
// Timeouts come first, then clearing up after a call, then the postponed watch, so the redraw time
// reflects what is left.
std::optional<Millis> stream_upkeep(call::Host& host, Instant now) {
    auto& hosts = records(host);
    if (hosts.own_stream && !hosts.own_stream->live && now >= hosts.own_stream->requested_at + kStreamSetUp) {
        stop_streaming(host);
        host.push_toast_str(i18n::tr("Discord didn't set up the stream in time. Try again."), true);
    }
    const auto stalled = stalled_streams(hosts.watched_streams, now);
    for (const auto streamer : stalled) stop_watching_one(host, streamer);
    // One toast covers all streams that stalled in this pass.
    if (!stalled.empty()) host.push_toast_str(i18n::tr("Couldn't connect to the stream. Try again."), true);
    const auto& call = host.voice_call().current;
    // Streams cannot go on without a call, so both kinds are stopped along with the picker for
    // sharing.
    if (!call && (hosts.own_stream || !hosts.watched_streams.empty())) {
        stop_streaming(host);
        stop_watching_all(host);
        host.close_share_picker();
    }
    std::optional<Millis> redraw;
    auto& pending = host.voice_call().pending_watch;
    if (pending) {
        // The user left or went to another channel before the call connected, so the wish no
        // longer applies.
        if (!call || call->channel.get() != pending->channel) {
            pending.reset();
        } else if (call->connected) {
            // Emptied before the watch starts, so the wish is carried out once even if
            // watch_stream turns it down.
            const auto user = std::exchange(pending, std::nullopt)->user;
            watch_stream(host, user);
        } else {
            redraw = Millis(250);
        }
    }
    // A wish still waiting for its call keeps the quicker 250 ms. Otherwise existing streams,
    // including one that was just requested above, ask for 500 ms.
    if (!redraw && (hosts.own_stream || !hosts.watched_streams.empty())) redraw = Millis(500);
    log_stream_stats(host, now);
    return redraw;
}

}  // namespace kestrava::call
