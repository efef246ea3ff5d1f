#pragma once
// The natural width of a piece of embed text with its formatting (a field's
// name or value), as the message text painter lays it out: one unwrapped
// line per block at the embed text sizes.

#include <optional>
#include <string_view>

#include "discord/model/id.hpp"
#include "store/store.hpp"

namespace kestrava::content {

// Where the text is shown, for resolving mentions.
struct MentionContext {
    std::optional<discord::model::Id> guild_id;
    std::optional<discord::model::Id> channel_id;
};

// 0 for empty text; infinite when it holds a code block (which takes the
// full width). `bold` makes all plain text bold (field names).
float rich_text_width(const Store& store, const MentionContext& context, std::string_view text, bool bold);

}  // namespace kestrava::content
