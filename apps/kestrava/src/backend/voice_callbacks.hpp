#pragma once
// What the loop uses around voice: the gateway voice-state payload, the
// callbacks through which the call engine reports back, and the search for
// custom emoji in the READY payload.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <boost/json/fwd.hpp>

#include "backend/event.hpp"
#include "backend/event_sink.hpp"

namespace kestrava::backend {

// {"op": 4, "d": {"guild_id", "channel_id", "self_mute", "self_deaf", "self_video"}}; absent ids are null.
boost::json::value voice_state_payload(std::optional<Id> guild_id, std::optional<Id> channel_id, bool self_mute,
                                       bool self_deaf, bool self_video);

using VoiceStatusCallback = std::function<void(std::shared_ptr<voice::VoiceEvent>)>;

// Sends VoiceStatus with each report and the join attempt number.
VoiceStatusCallback voice_status_callback(EventSink sink, std::uint64_t attempt);

// The custom emoji of READY's guilds in order ("emojis", else
// "properties"."emojis"), only those whose "id" text is `wanted` when given.
std::vector<const boost::json::object*> ready_emoji_search(const boost::json::value& ready,
                                                           std::optional<Id> wanted);

}  // namespace kestrava::backend
