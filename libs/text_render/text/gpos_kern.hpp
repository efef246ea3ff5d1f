#pragma once
// Reader of pair kerning from a font's GPOS "kern" feature.

#include <cstdint>
#include <optional>
#include <span>

namespace ondrel::text::font {

// The X advance adjustment of (left, right) in font units, from the first face
// of the file: none without GPOS or without a "kern" feature; 0 when a "kern"
// feature exists but lists no value for the pair. Malformed tables read as absent.
std::optional<std::int16_t> gpos_kern(std::span<const std::uint8_t> font, std::uint16_t left, std::uint16_t right);

}  // namespace ondrel::text::font
