#pragma once
// A message's attachments, one below the other: picture tiles with their
// placeholders, "ALT" badges and spoiler covers, video tiles' posters, the
// audio card and a card for any other file. Clicks become actions.

#include <vector>

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

void attachments(const BodyContext& body, const discord::model::Message& message);

// The name as a link to the file and its size below it (file and audio cards).
void file_attachment_text(const BodyContext& body, const discord::model::Attachment& attachment);

}  // namespace kestrava::chat
