#pragma once
// A ":name:" shortcode in the composer becomes its emoji the moment its
// closing colon is typed: a Unicode emoji as its text, a server emoji as its
// "<:name:id>" token.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/id.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

// The token of a server emoji named `name` that may be used here, if any.
using CustomEmojiToken = std::function<std::optional<std::string>(std::string_view name)>;

// The emoji of the channel's own server, by name (an unavailable one is left out).
CustomEmojiToken server_emoji_tokens(const Store& store, discord::model::Id channel_id);

struct ShortcodeCompletion {
    std::string text;
    std::size_t caret = 0;  // in characters, after the emoji
};

// When the character before `caret` (a character index) is the colon that
// closes a shortcode naming an emoji, the text with the shortcode replaced;
// none when it names no emoji, so the text stays as typed.
std::optional<ShortcodeCompletion> complete_shortcode(std::string_view text, std::size_t caret,
                                                      const CustomEmojiToken& custom = {});

}  // namespace kestrava::chat
