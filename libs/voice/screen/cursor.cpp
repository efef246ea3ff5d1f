/*
 * Clips the cursor's rectangle to the picture, then blends the remaining pixels in place, leaving
 * the picture's fourth byte unchanged.
 */
#include "voice/screen/cursor.hpp"

#include <algorithm>

namespace voice::screen {

void draw_cursor(RawFrame& picture, const CursorImage& cursor) {
    if (cursor.argb.size() < size_t(cursor.width) * cursor.height) return;
    // The edges are computed in 64 bits, so left + width cannot overflow; a cursor wholly outside
    // gives an empty range.
    const int64_t x0 = std::max<int64_t>(cursor.left, 0), y0 = std::max<int64_t>(cursor.top, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(cursor.left) + cursor.width, picture.width);
    const int64_t y1 = std::min<int64_t>(int64_t(cursor.top) + cursor.height, picture.height);
    if (uint64_t(picture.stride) * picture.height > picture.pixels.size()) return;
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* row = picture.pixels.data() + size_t(y) * picture.stride;
        const uint32_t* source = cursor.argb.data() + size_t(y - cursor.top) * cursor.width;
        for (int64_t x = x0; x < x1; ++x) {
            const uint32_t pixel = source[x - cursor.left];
            const uint32_t alpha = pixel >> 24;
            if (alpha == 0) continue;
            uint8_t* out = row + size_t(x) * 4;
            for (int channel = 0; channel < 3; ++channel) {  // B, G, R from the low byte up
                const uint32_t value = (pixel >> (8 * channel)) & 0xFF;
                // The colour already includes alpha, so only the background is scaled: value 100
                // at alpha 128 over 200 gives 100 + 100 = 200. The cap handles colours larger than
                // their alpha.
                out[channel] = uint8_t(std::min<uint32_t>(value + (out[channel] * (255 - alpha) + 127) / 255, 255));
            }
        }
    }
}

}  // namespace voice::screen
