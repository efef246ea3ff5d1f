#pragma once
// The cards of two kinds of service messages: the AutoMod blocked message
// and alert (drawn instead of the whole message), and the poll result under
// its "poll has closed" line.

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

// Draws the AutoMod card when the first embed is one; false otherwise.
bool automod_card(const BodyContext& body, const discord::model::Message& message);

void poll_result_card(const BodyContext& body, const discord::model::Message& message);

}  // namespace kestrava::chat
