#include <gtest/gtest.h>

#include "voice/screen/cursor.hpp"

using namespace voice::screen;

TEST(ScreenCursor, BlendsWhereItOverlapsAndClipsAtEdges) {
    RawFrame picture{std::vector<uint8_t>(4 * 3 * 4, 200), 16, 4, 3};
    // 2 × 2 cursor: opaque red, transparent, half-covering white (premultiplied 128), opaque blue.
    const std::vector<uint32_t> argb = {0xFFFF0000, 0x00000000, 0x80808080, 0xFF0000FF};
    draw_cursor(picture, {3, 2, 2, 2, argb});  // only the top-left cursor pixel lands, at (3, 2)
    const uint8_t* p = &picture.pixels[2 * 16 + 3 * 4];
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
    draw_cursor(picture, {-1, -1, 2, 2, argb});  // only the bottom-right (blue) lands, at (0, 0)
    EXPECT_EQ(picture.pixels[0], 255);
    EXPECT_EQ(picture.pixels[1], 0);
    draw_cursor(picture, {1, 0, 2, 2, argb});
    EXPECT_EQ(picture.pixels[4 * 2 + 16], 255);                            // blue at (2, 1)
    EXPECT_EQ(picture.pixels[4 * 1 + 16], 128 + (200 * 127 + 127) / 255);  // half white at (1, 1)
    EXPECT_EQ(picture.pixels[4 * 2], 200);                                 // transparent at (2, 0)
    draw_cursor(picture, {0, 0, 2, 2, std::span(argb).first(3)});  // too few pixels: nothing
    EXPECT_EQ(picture.pixels[0], 255);
}
