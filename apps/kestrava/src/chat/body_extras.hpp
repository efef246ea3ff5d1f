#pragma once
// Pieces of a message body around its text: earlier versions of an edited
// message (above the text or in the "(edited)" tooltip), forwarded messages,
// the upload line of a message still being sent, the status line and stickers.

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/body_context.hpp"
#include "chat/message_text.hpp"
#include "content/markup_text.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

// Each earlier version in the muted colour, followed by "(edited)"; only
// when the versions are shown inline.
void previous_versions_inline(const TextContext& context, const discord::model::Message& message,
                              const content::MarkupStyle& text_style, float width);
// The "(edited)" tooltip's lines: the heading, then each version's text.
void previous_versions_tooltip(const discord::model::Message& message);
// "(edited)" at 10.5 points, offering the earlier versions in a tooltip.
void edited_label(const discord::model::Message& message, const ui::Palette& palette);

// Whether the status line shows "(edited)": an edited text, or kept versions.
bool shows_edited_status(const discord::model::Message& message);
// "(edited)", "(deleted)" and the failed-send note, in a row; nothing when
// none applies.
void status_line(const discord::model::Message& message, const ui::Palette& palette, bool show_edited);

// "Uploading 1 file…" / "Uploading {n} files…".
std::string uploading_text(std::uint32_t files);
void uploading_line(std::uint32_t files, const ui::Palette& palette);

// A forward's snapshots, each under its "Forwarded" header with the bar.
void forwarded_snapshots(const BodyContext& body, const TextContext& text, const discord::model::Message& message,
                         const content::MarkupStyle& text_style);

// The stickers, 160 points square each, with their tooltips; a click asks
// for the sticker pop-up. The open pop-up's sticker saves where it was drawn
// (`content::StickerAnchor` in the widget memory), so the pop-up follows it.
void stickers(const BodyContext& body, const discord::model::Message& message);
// Whether a sticker moves: always (0), while hovered or open (1), never (2).
bool animate_sticker(std::uint8_t setting, bool hovered_or_open);

}  // namespace kestrava::chat
