#pragma once
// A pinned message inside its card of the pins pop-up: the author's avatar
// in a 40 × 42 cell, 16 points, then a 312-point column with the author line,
// the text, the attachments, stickers and embeds.

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"
#include "i18n/dates.hpp"

namespace kestrava::chat {

inline constexpr float kPinnedRowWidth = 368.0f;
inline constexpr float kPinnedColumnWidth = 312.0f;

// The text's size in a card: 16, or the chat's own size once that is larger.
float pinned_text_size(float chat_font_size);

// The row at the layout cursor; what is clicked joins `body.actions`.
void pinned_message_row(const BodyContext& body, const i18n::Clock& clock, const discord::model::Message& message);

}  // namespace kestrava::chat
