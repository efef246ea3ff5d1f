#pragma once
// Whether a face may have a glyph for a character, read from its character map
// in place: a fallback face that cannot supply a character stays unopened
// (opening one reads and checks its whole character map, a megabyte of pages
// and half a megabyte of heap for a face of the CJK collection).

#include <cstdint>
#include <span>

namespace ondrel::text::font_file {

// False only when face `index` of the file has Unicode character maps, all of
// formats 4 and 12 (variation sequences aside), and none lists `c` in a range:
// FreeType looks characters up in one of them, so it finds no glyph either.
// Anything else, a malformed table too, may map.
bool may_map_character(std::span<const std::uint8_t> font, std::uint32_t index, char32_t c);

// Characters a face answers for without its character map: invisible ones, tab
// and thin space (font.cpp's glyph lookup).
bool answered_without_character_map(char32_t c);

}  // namespace ondrel::text::font_file
