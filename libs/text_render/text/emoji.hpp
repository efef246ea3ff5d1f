#pragma once
// Emoji sequences in text and the process-wide emoji image source.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "text_render/paint/mesh.hpp"

namespace ondrel::emoji {

// Takes the UTF-8 text of one emoji sequence; gives the texture of its image,
// or none. Called from any thread; must not block.
using EmojiSource = std::function<std::optional<TextureId>(const std::string&)>;

// Code points of the emoji sequence starting at `index`; none when none starts there.
std::optional<std::size_t> emoji_len(std::span<const char32_t> code_points, std::size_t index);

// Installs the source once per process; later calls are ignored.
void set_source(EmojiSource source);
bool has_source();
// The installed source, or null.
const EmojiSource* source();

}  // namespace ondrel::emoji
