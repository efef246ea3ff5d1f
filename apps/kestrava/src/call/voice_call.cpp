/*
 * Drives the single call held in host.voice_call().current, from the join through reconnects to
 * the leave. Joining only tells the gateway; the engine starts once the own voice state and the
 * voice server have both come back, in whichever order. Each engine run gets a generation number,
 * and reports with another number are dropped. Failures that may pass go through
 * schedule_reconnect, which clears the run's credentials and leaves a pending rejoin. Code that
 * changes the call must publish it afterwards, since the interface draws from the published copy.
 */
#include "call/voice_call.hpp"

#include <boost/json/value.hpp>

#include <algorithm>
#include <variant>

#include "account_menu/panel.hpp"
#include "backend/activity_clock.hpp"
#include "call/host.hpp"
#include "call/call_upkeep.hpp"
#include "call/streams.hpp"
#include "i18n/i18n.hpp"
#include "store/json_read.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "voice/session/events.hpp"

namespace kestrava::call {
namespace {

namespace json = boost::json;

constexpr std::uint8_t kCueConnected = 4;
constexpr std::uint8_t kCueDisconnect = 5;
constexpr std::uint8_t kCueUserJoined = 6;
constexpr std::uint8_t kCueUserLeft = 7;
constexpr std::uint8_t kCueMoved = 8;
constexpr std::size_t kQuietCallSize = 25;  // participant cues only up to this many in the channel

spdlog::logger& call_log() {
    static const auto logger = util::log::logger("kestrava::voice_call");
    return *logger;
}

long long ms_since(Instant from, Instant now) {
    return std::chrono::duration_cast<Millis>(now - from).count();
}

// Deafened counts as muted, so with self_mute off and self_deaf on, both the gateway and the
// engine are told mute is true. The saved self_mute flag itself stays untouched.
bool muted_flag(call::Host& host) { return host.prefs().self_mute || host.prefs().self_deaf; }

backend::Command voice_state(call::Host& host, std::optional<Id> guild, std::optional<Id> channel) {
    return {backend::Command::UpdateVoiceState{
        .guild_id = guild, .channel_id = channel, .self_mute = muted_flag(host), .self_deaf = host.prefs().self_deaf}};
}

// A channel the store doesn't know gives the same empty answer as one without a guild, so callers
// can't tell the two apart.
std::optional<Id> guild_of(const call::Host& host, Id channel) {
    const auto found = host.store().channels.find(channel);
    if (found == host.store().channels.end()) return std::nullopt;
    return found->second.guild_id;
}

std::size_t voice_users_in(const call::Host& host, Id channel) {
    const auto found = host.store().voice_channel_users.find(channel);
    return found == host.store().voice_channel_users.end() ? 0 : found->second.size();
}

void open_call_channel(call::Host& host, const CallState& call) {
    host.select_guild(call.guild);
    host.select_channel(call.channel);
}

// Both voice dispatches are in: the engine starts for this session and server.
void start_engine_when_ready(call::Host& host) {
    auto& call = host.voice_call().current;
    const auto me = host.store().my_id();
    // Both dispatch handlers call this, and whichever brings the second half gets past this check.
    // A pending rejoin holds the start back even if both halves are there.
    if (!me || !call || call->engine_started || call->pending_rejoin || !call->voice_session || !call->server) return;
    const Instant now = host.now();
    // Set before the command goes out, so further voice states of the same run don't start a
    // second engine. A new voice server clears it again.
    call->engine_started = true;
    call->connected = false;
    const auto waited = ms_since(call->joined_at, now);
    // The clock restarts here, after the wait was measured, so the later "after the join" times in
    // the log count from the engine's start.
    call->joined_at = now;
    call->generation = next_call_generation();
    call_log().info("voice: connecting to {} (call {}, {} ms after the join)", server_label(call->server->endpoint),
                    call->generation, waited);
    host.send({backend::Command::JoinVoice{
        .connection = {.session_id = *call->voice_session,
                       .token = call->server->token,
                       .endpoint = call->server->endpoint,
                       .user_id = *me,
                       .guild_id = call->guild,
                       .channel_id = call->channel,
                       .generation = call->generation}}});
}

// Two empty ids are equal, so a private call, which has no guild, matches dispatches that name
// none.
bool same_guild(std::optional<Id> read, std::optional<Id> call_guild) { return read == call_guild; }

// Needs a current call; on_voice_gateway_event checks that. `call` refers into the slot, so each
// path that resets the slot must return without touching `call` again.
void own_voice_state(call::Host& host, const json::value& data) {
    auto& slot = host.voice_call().current;
    auto& call = *slot;
    if (store::read_id(store::member(data, "user_id")) != host.store().my_id()) return;
    const auto session = store::as_text(store::member(data, "session_id"));
    const auto channel = store::read_id(store::member(data, "channel_id"));
    // The own account's state, but from another session. It ends the call here only when it names
    // a channel and this call is connected; otherwise it is ignored, so that session's id never
    // lands in voice_session. Just the engine is stopped: no leave goes to the gateway, unlike in
    // leave_voice.
    if (session && host.store().session_id && *session != *host.store().session_id) {
        if (channel && call.connected) {
            call_log().info("voice: joined on another device; leaving here");
            host.send({backend::Command::LeaveVoice{}});
            slot.reset();
            host.push_toast_str(i18n::tr("You joined voice on another device."), false);
        }
        return;
    }
    if (!channel) {
        if (!same_guild(store::read_id(store::member(data, "guild_id")), call.guild)) return;
        // An empty channel can be the answer to a leave sent from here. It is then used up once
        // and noted on the pending rejoin, and the call stays. Without that flag the account was
        // taken out of voice from elsewhere, and the call is dropped.
        if (call.awaiting_leave_echo) {
            call.awaiting_leave_echo = false;
            if (call.pending_rejoin) call.pending_rejoin->leave_echoed = true;
            return;
        }
        host.send({backend::Command::LeaveVoice{}});
        slot.reset();
        return;
    }
    // Compared before the channel is overwritten, as the cue below depends on the difference. On a
    // first join the dispatch names the channel already stored, so nothing counts as moved.
    const bool moved = call.channel != *channel;
    call.channel = *channel;
    if (session) {
        if (!call.voice_session)
            call_log().info("voice: own voice state after {} ms", ms_since(call.joined_at, host.now()));
        call.voice_session = std::string(*session);
    }
    if (moved && call.connected) play_call_cue(host, kCueMoved);
    start_engine_when_ready(host);
}

void voice_server(call::Host& host, const json::value& data) {
    auto& call = *host.voice_call().current;
    if (!same_guild(store::read_id(store::member(data, "guild_id")), call.guild)) return;
    const auto token = store::as_text(store::member(data, "token"));
    const auto endpoint = store::as_text(store::member(data, "endpoint"));
    if (token && endpoint) {
        call_log().info("voice: voice server {} after {} ms", server_label(*endpoint),
                        ms_since(call.joined_at, host.now()));
        call.server = VoiceServer{std::string(*token), std::string(*endpoint)};
        // A new server during a running call makes the engine start again, with a new generation,
        // as soon as a voice session is known. An update without an endpoint leaves the running
        // engine alone.
        call.engine_started = false;
    } else {
        call_log().info("voice: voice server update without an endpoint (waiting for the next one)");
    }
    start_engine_when_ready(host);
}

// Sorts the end of a run into four cases: no reason changes nothing, a removal of this device ends
// the call, a fatal reason leaves with an explanation, and the rest schedules a rejoin. Two of
// these empty the current call, and leave_voice may also be reached through schedule_reconnect, so
// callers must not use references into it afterwards.
void ended(call::Host& host, const std::optional<std::string>& reason, std::uint64_t generation) {
    call_log().info("voice: disconnected ({}, call {})",
                    reason ? fmt::format("Some(\"{}\")", *reason) : std::string("None"), generation);
    if (!reason) return;
    if (reason->contains("disconnected this device")) {
        // Copied before the reset, because the gateway leave below still needs the channel to look
        // up its guild.
        const Id channel = host.voice_call().current->channel;
        host.voice_call().current.reset();
        play_call_cue(host, kCueDisconnect);
        host.push_toast(i18n::tr_args("Voice disconnected: {r}", {{"r", std::string(i18n::tr(*reason))}}), true);
        host.send(voice_state(host, guild_of(host, channel), std::nullopt));
        return;
    }
    if (is_fatal_reason(*reason)) {
        call_log().warn("voice: not retrying: {}", *reason);
        const std::string why = explain_reason(*reason);
        host.push_toast(i18n::tr_args("Couldn't join voice: {why}", {{"why", std::string(i18n::tr(why))}}), true);
        leave_voice(host);
        return;
    }
    schedule_reconnect(host, *reason);
}

void connected(call::Host& host, CallState& call) {
    const Instant now = host.now();
    call_log().info("voice: connected (call {}) {} ms after the join", call.generation, ms_since(call.joined_at, now));
    call.connected = true;
    // schedule_reconnect keeps first_connected_at, so a rejoin neither replays the connect cue nor
    // restarts the published start time. Only connected_at moves with each connection.
    const bool first = !call.first_connected_at;
    if (first) call.first_connected_at = now;
    call.connected_at = now;
    if (first) play_call_cue(host, kCueConnected);
}

void participant_cue(call::Host& host, const CallState& call, std::uint8_t cue) {
    // The count comes from the store: with 25 people in the channel cues still play, with 26 they
    // stop. Before the connection they are silent too, so people already there cause no burst of
    // sounds.
    if (!call.connected || voice_users_in(host, call.channel) > kQuietCallSize) return;
    play_call_cue(host, cue);
}

}  // namespace

// Copies the few fields the interface shows. An empty call is published as well, otherwise a call
// that ended would stay on screen.
void publish_call(call::Host& host) {
    const auto& call = host.voice_call().current;
    if (!call) {
        host.show_call(std::nullopt);
        return;
    }
    host.show_call(ShownCall{.channel = call->channel, .connected = call->connected, .started = call->first_connected_at,
                             .stage = call->stage});
}

void note_user_activity() { backend::activity_clock().note_activity(backend::wall_clock_ms()); }

void join_voice(call::Host& host, Id channel) {
    if (host.demo()) {
        host.push_toast_str(i18n::tr("Voice needs a real account (this is the demo)."), true);
        return;
    }
    note_user_activity();
    auto& state = host.voice_call();
    if (state.current) {
        if (state.current->channel == channel) {
            open_call_channel(host, *state.current);
            return;
        }
        // Only the old engine is stopped. The gateway gets no separate leave, since the voice
        // state sent below names the new channel and replaces the old one.
        host.send({backend::Command::LeaveVoice{}});
        state.current.reset();
    }
    const auto guild = guild_of(host, channel);
    // The gateway session is kept with the call so that on_session_renewed can tell a renewed
    // session from the one the call was made in.
    state.current = new_call(guild, channel, host.now(), host.store().session_id);
    if (guild) host.send({backend::Command::SubscribeChannels{.guild_id = *guild}});
    const auto& prefs = host.voice_prefs();
    // Joins the people with a saved volume and those muted locally into one set, so a person in
    // both gets one command. They go out before the join, ahead of any engine start.
    std::set<std::uint64_t> users;
    for (const auto& [user, volume] : prefs.user_volumes) users.insert(user);
    users.insert(prefs.local_mutes.begin(), prefs.local_mutes.end());
    for (const auto user : users)
        host.send({backend::Command::SetUserVolume{.user_id = Id(user), .factor = prefs.user_volume(user)}});
    call_log().info("voice: joining channel {} (mute {} deaf {})", channel.get(), host.prefs().self_mute,
                    host.prefs().self_deaf);
    // The engine isn't started here; that waits for the gateway's two dispatches in
    // on_voice_gateway_event.
    host.send(voice_state(host, guild, channel));
    publish_call(host);
}

void leave_voice(call::Host& host) {
    auto& state = host.voice_call();
    // Cleared first and even without a call, so a ring or camera asked for earlier can't fire in a
    // later call.
    state.ring_after_connect.reset();
    state.camera_after_connect.reset();
    stop_streaming(host);
    stop_watching_all(host);
    host.close_share_picker();
    // Takes the call out of the state before publishing, so the interface sees it gone, while the
    // local copy still supplies the guild for the gateway's leave.
    auto call = std::exchange(state.current, std::nullopt);
    publish_call(host);
    if (!call) return;
    call_log().info("voice: leaving channel {}", call->channel.get());
    play_call_cue(host, kCueDisconnect);
    host.send({backend::Command::LeaveVoice{}});
    host.send(voice_state(host, call->guild, std::nullopt));
    state.media_encrypted.reset();
}

void start_call(call::Host& host, Id channel) {
    auto& state = host.voice_call();
    if (state.current && state.current->channel == channel) {
        open_call_channel(host, *state.current);
        return;
    }
    if (host.demo()) {
        host.push_toast_str(i18n::tr("Voice needs a real account (this is the demo)."), true);
        return;
    }
    // Calling the channel oneself takes back an earlier decline, so its rings are shown again.
    state.declined_calls.erase(channel);
    // A known call or anyone in the channel's voice means there is something to join, and the
    // question whether ringing is allowed can be skipped.
    if (state.dm_calls.contains(channel) || voice_users_in(host, channel) > 0) {
        join_voice(host, channel);
        return;
    }
    call_log().info("call: asking Discord whether {} can be rung", channel.get());
    // Marks the channel whose answer is awaited. start_video_call also reads it to see that the
    // call got under way.
    state.call_check = channel;
    host.start_request("call-check", backend::HttpMethod::get, fmt::format("/channels/{}/call", channel.get()));
}

void start_video_call(call::Host& host, Id channel) {
    auto& state = host.voice_call();
    if (state.current && state.current->channel == channel && state.current->connected) {
        if (!host.call().video.own_camera && !state.camera_pending) toggle_camera(host);
        return;
    }
    start_call(host, channel);
    // start_call can refuse, as in demo mode. The camera wish is kept only if a check is running
    // or the call exists, so a refused call leaves no wish behind.
    const bool started = state.call_check == channel || (state.current && state.current->channel == channel);
    if (started) state.camera_after_connect = channel;
}

void stop_ringing(call::Host& host, Id channel) {
    call_log().info("call: declining the call in {}", channel.get());
    // Hides the call at once through incoming_call_channel, without waiting for the request. The
    // mark lasts until the call is deleted or the user calls the channel.
    host.voice_call().declined_calls.insert(channel);
    host.start_request("call-stop-ringing", backend::HttpMethod::post,
                      fmt::format("/channels/{}/call/stop-ringing", channel.get()), json::object());
}

void apply_self_mute_deaf(call::Host& host) {
    // Outside a call there is nobody to tell; join_voice reads the flags when it sends its first
    // voice state.
    if (!host.voice_call().current) return;
    call_log().info("voice: self mute {} deaf {}", muted_flag(host), host.prefs().self_deaf);
    host.send({backend::Command::SetSelfMuteDeaf{.self_mute = muted_flag(host), .self_deaf = host.prefs().self_deaf}});
}

namespace {

// The flags after a button press, with its cue; then saved and told to the call.
void set_self_voice(call::Host& host, account_menu::SelfVoice after, account_menu::VoiceCue cue) {
    play_call_cue(host, static_cast<std::uint8_t>(cue));
    auto& prefs = host.prefs();
    prefs.self_mute = after.mute;
    prefs.self_deaf = after.deaf;
    host.mark_prefs_changed();
    apply_self_mute_deaf(host);
}

account_menu::SelfVoice self_voice(call::Host& host) {
    return {.mute = host.prefs().self_mute, .deaf = host.prefs().self_deaf};
}

}  // namespace

void toggle_self_mute(call::Host& host) {
    // Taken once before anything changes: the new flags and the cue must both come from the state
    // before the press.
    const auto before = self_voice(host);
    set_self_voice(host, account_menu::after_mute_toggle(before), account_menu::mute_toggle_cue(before));
}

void toggle_self_deafen(call::Host& host) {
    const auto before = self_voice(host);
    set_self_voice(host, account_menu::after_deafen_toggle(before), account_menu::deafen_toggle_cue(before));
}

void toggle_camera(call::Host& host) {
    auto& state = host.voice_call();
    auto& video = host.call().video;
    // A camera still starting counts as on, so a second press cancels it. An empty device is the
    // command for off.
    if (video.own_camera || state.camera_pending) {
        video.own_camera.reset();
        state.camera_pending = false;
        host.clear_own_camera_texture();
        host.send({backend::Command::SetCamera{.device = std::nullopt}});
        return;
    }
    // A preview starts afresh, whatever an earlier test left.
    if (const auto& stop = host.call().interface.stop_camera_preview) stop();
    // With the preview setting on, the press only opens the preview and sends nothing. This comes
    // before the connection check, so the preview opens outside a call as well.
    if (host.voice_prefs().always_preview_video) {
        host.call().hosts.camera_preview_open = true;
        return;
    }
    if (!state.current || !state.current->connected) return;
    state.camera_pending = true;
    // The device always holds a value here, even when no camera was chosen, because an empty
    // optional would turn the camera off.
    host.send({backend::Command::SetCamera{.device = host.voice_prefs().camera_device.value_or(std::string())}});
}

bool channel_has_video(call::Host& host, Id channel) {
    const auto& call = host.voice_call().current;
    // The local streams and camera are looked at only for the call's own channel. The own camera
    // carries no channel id, so without this test it would count for every channel.
    if (call && call->channel == channel) {
        const auto& hosts = host.call().hosts;
        if (std::ranges::any_of(hosts.watched_streams,
                                [&](const hosts::WatchedStream& s) { return s.channel_id == channel.get(); }))
            return true;
        if (hosts.own_stream && hosts.own_stream->channel_id == channel.get()) return true;
        if (host.call().video.own_camera) return true;
    }
    const auto users = host.store().voice_channel_users.find(channel);
    if (users == host.store().voice_channel_users.end()) return false;
    return std::ranges::any_of(users->second, [&](Id user) {
        const auto flags = host.store().voice_flags(channel, user);
        return flags.self_video || flags.self_stream;
    });
}

std::optional<Id> incoming_call_channel(const call::Host& host) {
    const auto me = host.store().my_id();
    if (!me) return std::nullopt;
    const auto& state = host.voice_call();
    for (const auto& [channel, ringing] : state.dm_calls) {  // ordered: the lowest channel first
        if (state.current && state.current->channel == channel) continue;
        // Declined and already joined channels are passed over, not ended on: if channels 3 and 8
        // both ring and 3 was declined, 8 is returned.
        if (state.declined_calls.contains(channel)) continue;
        if (std::ranges::find(ringing, *me) != ringing.end()) return channel;
    }
    return std::nullopt;
}

void on_voice_gateway_event(call::Host& host, std::string_view name, const json::value& data) {
    // The handlers below dereference the current call without a check and rely on this line.
    if (!host.voice_call().current) return;
    if (name == "VOICE_STATE_UPDATE") own_voice_state(host, data);
    else if (name == "VOICE_SERVER_UPDATE") voice_server(host, data);
    // Runs after either handler, since both can change the call and the first can end it.
    publish_call(host);
}

void on_call_event(call::Host& host, std::string_view name, const json::value& data) {
    const auto channel = store::read_id(store::member(data, "channel_id"));
    if (!channel) return;
    auto& state = host.voice_call();
    if (name == "CALL_DELETE") {
        call_log().info("call: the call in {} ended", channel->get());
        state.dm_calls.erase(*channel);
        // The decline goes with the call, so the next call in the same channel rings again.
        state.declined_calls.erase(*channel);
        return;
    }
    if (const auto* states = store::as_array(store::member(data, "voice_states")))
        for (const auto& voice : *states) host.store().apply_voice_state_update(voice);
    auto ringing = store::read_id_list(store::member(data, "ringing"));
    const auto me = host.store().my_id();
    // Worked out before the list is moved into the state below, which leaves `ringing` unusable.
    const bool me_rung = me && std::ranges::find(ringing, *me) != ringing.end();
    call_log().info("call: {} in {}, ringing {} ({})", name, channel->get(), ringing.size(),
                    me_rung ? "including you" : "not you");
    state.set_dm_call(*channel, std::move(ringing));
}

void on_ready(call::Host& host) {
    const auto& call = host.voice_call().current;
    // Subscribed again for the call's guild before the session check, which may schedule a rejoin.
    if (call && call->guild) host.send({backend::Command::SubscribeChannels{.guild_id = *call->guild}});
    on_session_renewed(host);
}

void on_session_renewed(call::Host& host) {
    const auto& store = host.store();
    // This loop only writes a log line; it changes nothing in the call.
    if (const auto me = store.my_id())
        for (const auto& [channel, users] : store.voice_channel_users)
            if (std::ranges::find(users, *me) != users.end()) {
                call_log().info("voice: this account is in voice elsewhere (channel {})", channel.get());
                break;
            }
    auto& call = host.voice_call().current;
    if (!call || call->pending_rejoin) return;
    // The same session carried on, so the call is still valid and stays as it is.
    if (call->gateway_session && store.session_id && *call->gateway_session == *store.session_id) return;
    // Makes up for the count schedule_reconnect adds, so a renewed session doesn't use up a try: 2
    // drops to 1 and returns to 2. At 0 there is nothing to take off, and it ends at 1.
    if (call->rejoin_attempts > 0) --call->rejoin_attempts;
    call->gateway_session = store.session_id;
    schedule_reconnect(host, std::string(i18n::tr("the connection to Discord was renewed")));
}

void on_voice_event(call::Host& host, std::uint64_t generation, const voice::VoiceEvent& event) {
    auto& slot = host.voice_call().current;
    // Drops late reports: once run 7 has been replaced by run 8, an end reported by 7 must not
    // tear down 8.
    if (!slot || slot->generation != generation) return;
    auto& call = *slot;
    std::visit(util::Overloaded{
                   [&](const voice::VoiceEvent::Ended& end) { ended(host, end.reason, generation); },
                   [&](const voice::VoiceEvent::Connected&) { connected(host, call); },
                   [&](const voice::VoiceEvent::Speaking& speaking) {
                       // Only the own voice counts as activity; other people's speaking just fills
                       // the set of speakers.
                       if (speaking.speaking && host.store().my_id() == Id(speaking.user)) note_user_activity();
                       if (speaking.speaking) call.speaking.insert(speaking.user);
                       else call.speaking.erase(speaking.user);
                   },
                   [&](const voice::VoiceEvent::Joined&) { participant_cue(host, call, kCueUserJoined); },
                   [&](const voice::VoiceEvent::Left&) { participant_cue(host, call, kCueUserLeft); },
                   [&](const voice::VoiceEvent::Ping& ping) { call.add_ping(host.now(), ping.ms); },
                   [&](const voice::VoiceEvent::Status& status) {
                       call_log().info("voice: {} (call {}, {} ms after the join)", status.phase, generation,
                                       ms_since(call.joined_at, host.now()));
                       call.stage = std::string(status.phase);
                   },
               },
               event.value);
    // Reads the slot afresh, because an end handled above may have emptied it and left `call`
    // dangling.
    publish_call(host);
}

void schedule_reconnect(call::Host& host, std::string reason) {
    auto& slot = host.voice_call().current;
    if (!slot) return;
    auto& call = *slot;
    // The tries made so far choose the delay; no delay means they are used up, and the call is
    // left for good.
    const auto delay = rejoin_delay(call.rejoin_attempts);
    if (!delay) {
        call_log().warn("voice: giving up after {} rejoins: {}", call.rejoin_attempts, reason);
        // The voice session's own end texts are catalogue keys; other reasons are already in the language.
        host.push_toast(i18n::tr_args("Couldn't reconnect to voice: {why}", {{"why", std::string(i18n::tr(reason))}}),
                        true);
        leave_voice(host);
        return;
    }
    ++call.rejoin_attempts;
    const bool streams = host.call().hosts.own_stream || !host.call().hosts.watched_streams.empty();
    call_log().info("voice: rejoin {} in {}s: {}", call.rejoin_attempts, delay->count() / 1000, reason);
    // A new number right away makes on_voice_event ignore whatever the stopped run still reports,
    // such as its own end. The next start takes yet another one.
    call.generation = next_call_generation();
    call.engine_started = false;
    call.connected = false;
    // Both halves are dropped so that the next start waits for fresh dispatches and can't reuse
    // the old session or token.
    call.voice_session.reset();
    call.server.reset();
    call.speaking.clear();
    call.pending_rejoin = PendingRejoin{.reason = std::move(reason), .due = host.now() + *delay};
    host.send({backend::Command::LeaveVoice{}});
    // Streams are not carried over to the rejoin. The user is told only when one was running.
    if (streams) {
        stop_streaming(host);
        stop_watching_all(host);
        host.close_share_picker();
        host.push_toast_str(i18n::tr("Voice reconnecting: the stream stopped."), false);
    }
    publish_call(host);
}

}  // namespace kestrava::call
