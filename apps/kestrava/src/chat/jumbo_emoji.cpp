/*
 * Tells whether a message is emoji alone by walking its parsed blocks, counting emoji and giving
 * up at the first thing that is neither emoji nor white space.
 */
#include "chat/jumbo_emoji.hpp"

#include <unicode/utf8.h>

#include "util/utf8.hpp"

namespace kestrava::chat {

namespace {

bool only_white_space(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT moves i forward itself and gives a negative c for ill-formed bytes, which
        // therefore count as something other than white space.
        if (c < 0 || !util::is_white_space(static_cast<char32_t>(c))) return false;
    }
    return true;
}

}  // namespace

bool is_jumbo(const std::vector<markdown::Block>& blocks) {
    if (blocks.empty()) return false;
    std::size_t emoji = 0;
    for (const auto& block : blocks) {
        const auto* line = std::get_if<markdown::Block::Line>(&block.value);
        if (!line) return false;  // a code block
        for (const auto& span : line->spans) {
            if (std::holds_alternative<markdown::Inline::Emoji>(span.value) ||
                std::holds_alternative<markdown::Inline::CustomEmoji>(span.value)) {
                ++emoji;
            } else if (const auto* text = std::get_if<markdown::Inline::Text>(&span.value);
                       !text || !only_white_space(text->text)) {
                return false;
            }
        }
    }
    // A text of spaces alone gets here with a count of 0 and is refused; 27 emoji pass and 28 do
    // not.
    return emoji >= 1 && emoji <= kMaxJumboEmoji;
}

bool is_jumbo(std::string_view text) { return is_jumbo(markdown::parse(text)); }

}  // namespace kestrava::chat
