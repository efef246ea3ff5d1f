#pragma once
// The jumbo rule: a message text of emoji alone (up to 27, spaces and line
// breaks between them allowed, no code block) draws its emoji large.

#include <cstddef>
#include <string_view>
#include <vector>

#include "markup/markdown.hpp"

namespace kestrava::chat {

inline constexpr float kJumboEmojiSize = 48.0f;
inline constexpr std::size_t kMaxJumboEmoji = 27;

bool is_jumbo(const std::vector<markdown::Block>& blocks);
bool is_jumbo(std::string_view text);

}  // namespace kestrava::chat
