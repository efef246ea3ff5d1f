#pragma once
// Bot interactions: the nonce, the body every interaction shares, the pending
// press and how it ends (an answer, a failure or 15 seconds of silence).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "content/action_host.hpp"

namespace kestrava::content {

// A press without an answer for longer than this has failed.
inline constexpr std::chrono::seconds kInteractionTimeout{15};

// {"application_id", "channel_id", "guild_id" (the channel's server or null),
// "nonce", "session_id"}; none before the gateway gave a session id.
std::optional<boost::json::object> build_interaction_body(const Store& store, Id channel_id, Id application_id,
                                                          std::string_view nonce);

// Ends whatever waits for `nonce`; a failure marks the press's message. True
// when something matched.
bool finish_interaction(MessageActions& actions, std::string_view nonce, bool success);

// The frame's check: a press pending for more than the time-out has failed.
void expire_interaction(MessageActions& actions, MonotonicTime now);
// How long after `now` the pending press's time-out comes (the frame to ask
// for then), rounded up to whole milliseconds; none without a pending press.
std::optional<std::chrono::milliseconds> until_interaction_expires(const MessageActions& actions, MonotonicTime now);

// The gateway's "INTERACTION_SUCCESS", "INTERACTION_MODAL_CREATE" and
// "INTERACTION_FAILURE" dispatches; other names are ignored.
void interaction_dispatch(ActionHost& host, std::string_view name, const boost::json::value& data);

// A keyed request under "interact:{nonce}" failed (the application logs it).
void interaction_request_failed(ActionHost& host, std::string_view key);

// The press of a component (ChatAction::Interact).
void press_component(ActionHost& host, const ChatAction::Interact& press);

}  // namespace kestrava::content
