#pragma once
// The mouse cursor drawn into a captured picture.

#include <cstdint>
#include <span>

#include "voice/video/screen_settings.hpp"

namespace voice::screen {

struct CursorImage {
    int32_t left = 0, top = 0;  // in the picture's coordinates (may lie outside)
    uint32_t width = 0, height = 0;
    std::span<const uint32_t> argb;  // premultiplied, width × height
};

// Blends the cursor over the picture where they overlap; a cursor whose
// pixels do not fill width × height is left out.
void draw_cursor(RawFrame& picture, const CursorImage& cursor);

}  // namespace voice::screen
