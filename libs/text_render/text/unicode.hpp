#pragma once
// The few Unicode facts the layout needs: UTF-8 decoding, white space, the
// bidirectional class of a character, bidi levels and the L2 visual order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::text::unicode {

// Decodes the character at `pos` and moves `pos` past it; invalid bytes give U+FFFD.
char32_t next_char(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);
std::vector<char32_t> code_points(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

enum class BidiClass : std::uint8_t { L, R, AL, NSM, RLE, RLI, RLO, Other };
BidiClass bidi_class(char32_t c);

// Embedding levels of a text with paragraph level 0 (UAX #9, no reordering),
// one per character; characters removed by rule X9 take the level before them.
std::vector<std::uint8_t> bidi_levels(const std::vector<char32_t>& text);

// Rule L2: entry v is the logical index shown at visual position v.
std::vector<std::size_t> visual_order(const std::vector<std::uint8_t>& levels);

}  // namespace ondrel::text::unicode
