#pragma once
// Widths of embed text before it is painted: a piece with its formatting (a
// field's name or value), as the message text painter lays it out (one
// unwrapped line per block at the embed text sizes), and a plain run of
// characters in one font.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "discord/model/id.hpp"
#include "store/store.hpp"
#include "ui/text.hpp"

namespace kestrava::content {

// Where the text is shown, for resolving mentions.
struct MentionContext {
    std::optional<discord::model::Id> guild_id;
    std::optional<discord::model::Id> channel_id;
};

// 0 for empty text; infinite when it holds a code block (which takes the
// full width). `bold` makes all plain text bold in the "bold" family, as
// field names are drawn.
float rich_text_width(const Store& store, const MentionContext& context, std::string_view text, bool bold);

// The name a mention shows after its "@" or "#" ('u' user: "unknown-user"
// when unknown; 'r' role and 'c' channel: none when unknown).
std::optional<std::string> mention_name(const Store& store, const MentionContext& context, char kind,
                                        discord::model::Id id);

// The advance of a run of characters in one font, as the text stack draws it:
// each emoji sequence counts `emoji_width` (callers pass the font size × 1.15
// + 2), joiners and variation selectors nothing. Only while a frame is built.
float text_width(std::span<const char32_t> chars, float emoji_width, const ui::FontId& font);
// The same over UTF-8 text, with the emoji width that goes with the font.
float text_width(std::string_view text, const ui::FontId& font);

}  // namespace kestrava::content
