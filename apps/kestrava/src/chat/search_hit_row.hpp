#pragma once
// One message of a list of messages (the message search's hits): the
// author's avatar, then the author line, the text at 14 points and the count
// of its attachments.

#include <cstddef>
#include <string>

#include "chat/message_text.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

// The inline emoji size of a hit's text: 18 once the chat's font is above 14
// points, else the text's own (1.375 × 14, rounded: 19).
float hit_text_emoji_size(float chat_font_size);

// "2 attachments" under a hit's text, by the language's plural forms.
std::string attachment_count_text(std::size_t count);

// The author line, the text and "{n} attachment(s)", `width` wide, at the cursor.
void hit_text(const TextContext& context, const discord::model::Message& message, float width, float chat_font_size);

// The 32-point avatar, 8 points, then the text column, `width` wide in all.
void hit_row(const TextContext& context, const discord::model::Message& message, float width, float chat_font_size);

}  // namespace kestrava::chat
