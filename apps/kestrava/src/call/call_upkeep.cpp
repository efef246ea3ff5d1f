/*
 * Runs the call's timers and pending work once per frame, without blocking: each step looks at the
 * shared voice-call state, acts if something is due and returns. Waiting steps ask for a later
 * frame, and the shortest wait is handed back to the caller. A call that gets no answer goes
 * through a leave, a wait for the leave's echo and a new join, spread over several frames. Ringing
 * and the camera are parked as follow-ups until the call in their channel has connected.
 */
#include "call/call_upkeep.hpp"

#include <boost/json/value.hpp>

#include <algorithm>

#include "call/host.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "i18n/i18n.hpp"
#include "media/media_upkeep.hpp"
#include "util/log.hpp"

namespace kestrava::call {
namespace {

constexpr std::chrono::seconds kAnswerTimeout{20};
constexpr std::chrono::seconds kStableConnection{30};
constexpr std::chrono::seconds kLeaveEchoWait{3};

spdlog::logger& upkeep_log() {
    static const auto logger = util::log::logger("kestrava::voice_call");
    return *logger;
}

// The earliest of the redraws asked for.
struct Redraw {
    std::optional<Millis> earliest;
    // Asking for 500 ms and then 200 ms leaves 200 ms; with no request at all the value stays
    // empty.
    void after(Millis delay) {
        if (!earliest || delay < *earliest) earliest = delay;
    }
};

// A join names the call's channel, a leave sends none. Being deafened is sent as muted too,
// whatever the mute switch says.
backend::Command voice_state_for(call::Host& host, const CallState& call, bool join) {
    return {backend::Command::UpdateVoiceState{.guild_id = call.guild,
                                               .channel_id = join ? std::optional(call.channel) : std::nullopt,
                                               .self_mute = host.prefs().self_mute || host.prefs().self_deaf,
                                               .self_deaf = host.prefs().self_deaf}};
}

// Called in every frame of a call, so the rate last sent is kept in the call and a command goes
// out only when the result differs. A channel or guild missing from the store leaves the inputs at
// their defaults, and the rate is worked out again once they appear.
void keep_bitrate(call::Host& host, CallState& call) {
    BitrateInputs in;
    const auto& store = host.store();
    if (const auto channel = store.channels.find(call.channel); channel != store.channels.end())
        in.channel_bitrate = channel->second.bitrate;
    if (call.guild)
        if (const auto guild = store.guilds.find(*call.guild); guild != store.guilds.end()) {
            in.guild_known = true;
            in.premium_tier = guild->second.premium_tier;
            const auto& features = guild->second.features;
            in.vip_regions = features && std::ranges::find(*features, "VIP_REGIONS") != features->end();
        }
    const auto rate = call_bitrate(in);
    if (call.sent_bitrate == rate) return;
    call.sent_bitrate = rate;
    host.send({backend::Command::SetBitrate{.bitrate = rate}});
}

// Needs a current call, which call_upkeep checks first. Without a pending rejoin it watches the
// connection or the answer time-out; with one it sends the leave when due, waits for the echo,
// then joins again.
void rejoin_timers(call::Host& host, Instant now, Redraw& redraw) {
    auto& call = *host.voice_call().current;
    if (!call.pending_rejoin) {
        if (call.connected) {
            // The attempt count survives short connections: connected at second 100, it is cleared
            // from second 130 on. Clearing it at once would make a connection that keeps dropping
            // look like a first failure each time.
            if (call.rejoin_attempts != 0 && call.connected_at && now >= *call.connected_at + kStableConnection)
                call.rejoin_attempts = 0;
            return;
        }
        // Joined at second 0 and still unconnected at second 12, the call asks for a frame 8
        // seconds later, when the time-out falls due.
        const Instant due = call.joined_at + kAnswerTimeout;
        if (now < due) {
            redraw.after(delay_until(due, now));
            return;
        }
        // The first missing answer names the reason, in the order they are checked: the voice
        // session, the server assignment, then the voice server itself.
        const char* reason =
            !call.voice_session ? i18n::marked("Discord didn't answer the join (no permission, or the channel is full?)")
            : !call.server      ? i18n::marked("Discord didn't assign a voice server")
                                : i18n::marked("the voice server didn't answer");
        schedule_reconnect(host, std::string(i18n::tr(std::string_view(reason))));
        redraw.after(Millis(500));
        return;
    }
    auto& rejoin = *call.pending_rejoin;
    if (!rejoin.left_at) {
        if (now < rejoin.due) {
            redraw.after(delay_until(rejoin.due, now));
            return;
        }
        // Setting the leave time moves the rejoin to its next phase, so the leave is sent once and
        // not again in the following frames.
        rejoin.left_at = now;
        call.awaiting_leave_echo = true;
        host.send(voice_state_for(host, call, false));
        redraw.after(Millis(200));
        return;
    }
    // The echo normally ends this wait; after 3 seconds the join goes ahead without it, so a lost
    // echo can't hold the call up.
    if (!rejoin.leave_echoed && now < *rejoin.left_at + kLeaveEchoWait) {
        redraw.after(Millis(200));
        return;
    }
    // Logged before the reset, because the reason lives inside the pending rejoin that the reset
    // destroys.
    upkeep_log().info("voice: rejoining ({})", rejoin.reason);
    call.pending_rejoin.reset();
    // This restarts the 20-second answer window. With the old time kept, the next frame could
    // count the new join as timed out already.
    call.joined_at = now;
    host.send(voice_state_for(host, call, true));
    redraw.after(Millis(500));
}

void close_camera_prompt(call::Host& host) {
    auto& hosts = host.call().hosts;
    const auto& call = host.voice_call().current;
    // The preview belongs to a connected call, so it also closes while the call is reconnecting.
    if (!hosts.camera_preview_open || (call && call->connected)) return;
    hosts.camera_preview_open = false;
    if (const auto& stop = host.call().interface.stop_camera_preview) stop();
}

// A follow-up waits for the call in its channel to connect; another call or none drops it.
bool follow_up_due(std::optional<Id>& follow_up, const std::optional<CallState>& call) {
    if (!follow_up) return false;
    if (!call || call->channel != *follow_up) {
        follow_up.reset();
        return false;
    }
    if (!call->connected) return false;
    // Cleared before it is reported, so a follow-up fires once.
    follow_up.reset();
    return true;
}

void dm_follow_ups(call::Host& host) {
    auto& state = host.voice_call();
    // The channel is copied first, since follow_up_due empties the original and the request still
    // needs the id.
    if (const auto channel = state.ring_after_connect; follow_up_due(state.ring_after_connect, state.current)) {
        upkeep_log().info("call: ringing the others in {}", channel->get());
        host.start_request("call-ring", backend::HttpMethod::post, fmt::format("/channels/{}/call/ring", channel->get()),
                          boost::json::object{{"recipients", nullptr}});
    }
    // A video call asked for before its check was answered has no call yet: it waits for the answer.
    const bool checking = state.camera_after_connect && state.call_check == state.camera_after_connect;
    // The check comes first because follow_up_due would drop the request while there is no call. A
    // due follow-up is used up even when the camera is already on or starting; toggling then could
    // turn it off again.
    if (!checking && follow_up_due(state.camera_after_connect, state.current) && !host.call().video.own_camera &&
        !state.camera_pending)
        toggle_camera(host);
}

void call_answers(call::Host& host) {
    auto& state = host.voice_call();
    if (auto answer = host.take_result("call-check")) {
        // Taking the channel out ends the check, and an answer that finds none waiting is ignored.
        if (const auto channel = std::exchange(state.call_check, std::nullopt)) {
            if (!*answer) {
                upkeep_log().warn("call: Discord refused the call in {}: {}", channel->get(), answer->error().text);
                host.push_toast(i18n::tr_args("You can't call this person: {e}", {{"e", answer->error().text}}), true);
            } else {
                const auto* object = answer->value().if_object();
                const auto* ringable_value = object ? object->if_contains("ringable") : nullptr;
                // An answer that is no object, or whose field is missing or not a boolean, counts
                // as not ringable; the call is joined all the same.
                const bool ringable = ringable_value && ringable_value->is_bool() && ringable_value->get_bool();
                upkeep_log().info("call: {} ringable: {}", channel->get(), ringable);
                join_voice(host, *channel);
                // The follow-ups have already run in this frame, so the ring is looked at from the
                // next frame on, once the call connects.
                if (ringable) state.ring_after_connect = channel;
            }
        }
    }
    if (auto answer = host.take_result("call-ring"); answer && !*answer) {
        upkeep_log().warn("call: ringing failed: {}", answer->error().text);
        host.push_toast(i18n::tr_args("Couldn't ring: {e}", {{"e", answer->error().text}}), true);
    }
    // A failed decline is only logged; the failures above also show a toast.
    if (auto answer = host.take_result("call-stop-ringing"); answer && !*answer)
        upkeep_log().warn("call: declining failed: {}", answer->error().text);
}

// Gathers what the loop rule needs and passes its answer on in every frame, so the ring also stops
// when the state that caused it ends.
void keep_call_loop(call::Host& host) {
    const auto& state = host.voice_call();
    const auto& prefs = host.prefs();
    LoopInputs in{.sounds = host.voice_prefs().sounds,
                  .ringing_for_me = incoming_call_channel(host).has_value(),
                  .in_call = state.current.has_value(),
                  .silenced = prefs.sounds_off || (prefs.streamer_mode && prefs.streamer_no_sounds),
                  .sound_ring = prefs.sound_ring,
                  .muted_cues = prefs.muted_cues};
    if (state.current) {
        in.call_has_guild = state.current->guild.has_value();
        const auto entry = state.dm_calls.find(state.current->channel);
        in.others_rung = entry != state.dm_calls.end() && !entry->second.empty();
        const auto users = host.store().voice_channel_users.find(state.current->channel);
        in.users_in_voice = users == host.store().voice_channel_users.end() ? 0 : users->second.size();
    }
    const auto cue = call_loop_cue(in);
    // The preference is a percentage: 80 gives 0.8.
    const float volume = host.voice_prefs().output_volume / 100.0f;
    if (state.cues.loop) state.cues.loop(cue, volume);
    else host.audio().set_ring(cue, volume);
}

}  // namespace

void play_call_cue(call::Host& host, std::uint8_t kind) {
    // The kind indexes the cue table below, so an unknown one is dropped before any lookup.
    if (kind >= audio::kCues.size()) return;
    if (!host.cue_allowed(audio::kCues[kind].name)) return;
    const float volume = host.voice_prefs().output_volume / 100.0f;
    if (const auto& once = host.voice_call().cues.once) once(kind, volume);
    else host.audio().play_cue(kind, volume);
}

std::optional<Millis> call_upkeep(call::Host& host) {
    Redraw redraw;
    const Instant now = host.now();
    if (auto& call = host.voice_call().current) {
        keep_bitrate(host, *call);
        rejoin_timers(host, now, redraw);
    }
    close_camera_prompt(host);
    dm_follow_ups(host);
    call_answers(host);
    keep_call_loop(host);
    if (const auto streams = stream_upkeep(host, now)) redraw.after(*streams);
    // Comes after the other steps, so the published call holds what they changed in this frame.
    publish_call(host);
    return redraw.earliest;
}

}  // namespace kestrava::call
