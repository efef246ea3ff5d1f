/*
 * Takes thumbnails of the display and of a missing window, checking their size, their buffer and a
 * serial that rises by one from one thumbnail to the next.
 */
#include <gtest/gtest.h>

#include "voice/screen/call_sources.hpp"

TEST(ScreenThumbnail, TheDisplayScaledToTheWidthAndNumbered) {
    const auto first = voice::screen_thumbnail("display:1", 320);
    ASSERT_TRUE(first);
    EXPECT_LE(first->width, 320u);
    EXPECT_GT(first->height, 0u);
    // Four bytes per pixel, with no padding between rows.
    EXPECT_EQ(first->pixels->size(), size_t{first->width} * first->height * 4);
    const auto tiny = voice::screen_thumbnail("display:1", 0);  // 0 counts as 1
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 1u);
    EXPECT_EQ(tiny->serial, first->serial + 1);
    EXPECT_FALSE(voice::screen_thumbnail("window:4294967295", 320));  // no such window
}
