#pragma once
// FreeType plumbing shared by the face reader and the hinted rasteriser; only
// their .cpp files include it.

#include <cstdint>
#include <mutex>
#include <span>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "text_render/text/hinted.hpp"

namespace ondrel::text::freetype {

// The process's FreeType library; faces are created and released under `mutex()`.
FT_Library library();
std::mutex& mutex();

// A face from bytes that outlive it; nullptr when they do not parse.
FT_Face open_face(std::span<const std::uint8_t> bytes, std::uint32_t index, FT_Error* error = nullptr);
void close_face(FT_Face face);

// Feeds the loaded outline of the face's glyph slot into `sink`, every
// coordinate divided by `unit` (64 for 26.6 pixels, 1 for font units).
bool decompose(FT_Outline* outline, float unit, hinted::Collect& sink);

}  // namespace ondrel::text::freetype
