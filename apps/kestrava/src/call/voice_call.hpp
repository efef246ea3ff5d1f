#pragma once
// Joining, leaving and steering the one voice call, and what the gateway's
// voice and call dispatches and the engine's reports change in it. Every
// effect is a backend command; nothing here waits for the network.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

#include "call/call_state.hpp"

namespace kestrava::call {
class Host;
}

namespace voice {
struct VoiceEvent;
}

namespace kestrava::call {

// Joining and one's own speaking count as activity for automatic idle.
void note_user_activity();

// Joins a voice or private channel (demo mode refuses). The channel of the
// current call only opens it; another call's engine is stopped first.
void join_voice(call::Host& host, Id channel);
// Ends the call: the streams stop, the disconnect cue plays and the gateway
// hears the leave. Outside a call only the follow-ups and streams are cleared.
void leave_voice(call::Host& host);
// The call button of a private channel: joins a running call, else asks the
// service whether the others can be rung.
void start_call(call::Host& host, Id channel);
// The video-call button of a private channel: the call starts as above and
// the camera follows once it connects; in the connected call there the
// camera turns on at once (unless it is on or starting).
void start_video_call(call::Host& host, Id channel);
// Declines an incoming call here.
void stop_ringing(call::Host& host, Id channel);
// The App's mute and deafen flags changed: saved, and told to the call.
void apply_self_mute_deaf(call::Host& host);
// The mute and deafen buttons: the flags flip with their cue.
void toggle_self_mute(call::Host& host);
void toggle_self_deafen(call::Host& host);
// The camera button.
void toggle_camera(call::Host& host);

// Video in the channel: in the call's own channel a watched or own stream or
// the own camera; anywhere someone's camera or stream in the store's voice flags.
bool channel_has_video(call::Host& host, Id channel);

// The lowest private channel that rings for the current user, if any.
std::optional<Id> incoming_call_channel(const call::Host& host);

// VOICE_STATE_UPDATE (after the store applied it) and VOICE_SERVER_UPDATE.
void on_voice_gateway_event(call::Host& host, std::string_view name, const boost::json::value& data);
// CALL_CREATE, CALL_UPDATE and CALL_DELETE.
void on_call_event(call::Host& host, std::string_view name, const boost::json::value& data);
// After READY: the server's channels again, then the session check.
void on_ready(call::Host& host);
void on_session_renewed(call::Host& host);
// One engine report of the run numbered `generation`.
void on_voice_event(call::Host& host, std::uint64_t generation, const voice::VoiceEvent& event);

// A retriable failure: the engine stops and a rejoin is scheduled with
// back-off; the sixth in a row gives up.
void schedule_reconnect(call::Host& host, std::string reason);

// Keeps the frame's copy of the call (ShellLayoutState::call) current.
void publish_call(call::Host& host);

}  // namespace kestrava::call
