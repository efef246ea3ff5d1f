#pragma once
// The few Unicode facts the layout needs beyond util/utf8.hpp (decoding,
// White_Space): the bidirectional class of a character, bidi levels and the
// L2 visual order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::text::unicode {

// The code points of `text`; each maximal invalid subpart gives one U+FFFD.
std::vector<char32_t> code_points(std::string_view text);

enum class BidiClass : std::uint8_t { L, R, AL, NSM, RLE, RLI, RLO, Other };
BidiClass bidi_class(char32_t c);

// Embedding levels of a text with paragraph level 0 (UAX #9, no reordering),
// one per character; characters removed by rule X9 take the level before them.
std::vector<std::uint8_t> bidi_levels(const std::vector<char32_t>& text);

// Rule L2: entry v is the logical index shown at visual position v.
std::vector<std::size_t> visual_order(const std::vector<std::uint8_t>& levels);

}  // namespace ondrel::text::unicode
