#pragma once
// A poll's card in the message body: the question, one row per answer as a
// choice before voting and as a result bar after, and the footer with the
// votes, the time left, the results link and the "Vote" button.

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

void poll_card(const BodyContext& body, const discord::model::Message& message);

}  // namespace kestrava::chat
