#pragma once
// Emoji inside the composer text: custom emoji markup ("<:name:id>",
// "<a:name:id>") and Unicode emoji sequences found as tokens, laid out as a
// 22-point slot with a 20 × 20 image over it, and a caret that never stops
// inside one. The text itself keeps the markup.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace kestrava::chat {

struct ComposerEmojiToken {
    std::size_t start = 0;   // character index of its first character
    std::size_t length = 0;  // characters
    std::string image_key;   // the custom emoji's address, or the Unicode emoji's image address
    std::string sequence;    // the Unicode emoji itself; empty for custom emoji
    bool operator==(const ComposerEmojiToken&) const = default;
};

// The tokens of `text` in order (none with the legacy chat input on).
std::vector<ComposerEmojiToken> composer_emoji_tokens(std::string_view text);
// The same whatever the preference.
std::vector<ComposerEmojiToken> find_emoji_tokens(std::string_view text);

// Where a caret strictly inside a token goes: the edge away from where it
// came from (`previous`), else the nearer edge (the end on a tie); none when
// no token holds it.
std::optional<std::size_t> snap_caret(const std::vector<ComposerEmojiToken>& tokens, std::size_t caret,
                                      std::optional<std::size_t> previous);

// The token a Backspace (before the caret) or a Delete (after it) removes whole.
const ComposerEmojiToken* token_before(const std::vector<ComposerEmojiToken>& tokens, std::size_t caret);
const ComposerEmojiToken* token_after(const std::vector<ComposerEmojiToken>& tokens, std::size_t caret);

// The field's layout: the text in `font` and `colour`, each token as tiny
// invisible characters after a 22-point slot, rows kept at the normal height.
ui::GalleyPtr composer_layout(std::string_view text, const ui::FontId& font, ui::Color32 colour, float wrap_width);

// Draws each token's image over its slot in the laid-out `galley` at
// `galley_pos`, shifted by `offset` (the typing effects' motion), only where
// wholly inside `clip`; a Unicode emoji whose image is not there is drawn
// from the font in `colour`, as the chat draws it.
void paint_composer_emoji(ImDrawList& list, const ui::Galley& galley, ImVec2 galley_pos, std::string_view text,
                          ImVec4 clip, ui::Color32 colour, const std::function<ImVec2(std::size_t)>& offset = {});

}  // namespace kestrava::chat

namespace kestrava::chat {

// Before the field is shown: a Backspace right after a token, or a Delete
// right before one, removes the whole token (the press is consumed). Whether
// the text changed.
bool remove_token_on_key(std::string& text, ImGuiID field_id);

// After the field is shown: a caret left inside a token moves to its edge.
// `previous` is the caret of the last frame; returns the caret now.
std::optional<std::size_t> keep_caret_out_of_tokens(std::string_view text, ImGuiID field_id,
                                                    std::optional<std::size_t> previous);

}  // namespace kestrava::chat
