#pragma once
// The demo's answers around people: a text to a user's DM, leaving a group,
// message requests, friend requests by name and ignoring. Where the
// interface expects a channel to change, the dispatch the service would send;
// where it expects a confirmation, success without changing anything.

#include <string>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"

namespace kestrava::demo {

// The sample person a message request always comes from.
inline constexpr std::uint64_t kMessageRequestSender = 1003;

// Tag 34: SentToUser with success; the text is dropped, no message is made.
void answer_send_to_user(discord::model::Id user_id, const backend::EventSink& sink);
// Tag 37: CHANNEL_DELETE of the group (type 3).
void answer_leave_group(discord::model::Id channel_id, const backend::EventSink& sink);
// Tag 38: accepted, CHANNEL_UPDATE making it a DM with user 1003; declined,
// CHANNEL_DELETE of the DM (type 1).
void answer_message_request(discord::model::Id channel_id, bool accept, const backend::EventSink& sink);
// Tag 40: success carrying the name as typed; the friend list does not change.
void answer_add_friend(std::string username, const backend::EventSink& sink);
// Tag 42: success with the user id and flag unchanged.
void answer_set_ignored(discord::model::Id user_id, bool ignore, const backend::EventSink& sink);

}  // namespace kestrava::demo
