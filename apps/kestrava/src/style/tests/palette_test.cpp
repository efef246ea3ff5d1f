/*
 * Checks which colour is picked from raw RGBA bytes, which pixels are passed over, and when the
 * store of avatar colours empties itself. The store outlives a single call, so the counts hold
 * only if nothing else in the process has filled it first.
 */
#include <gtest/gtest.h>

#include "style/palette.hpp"

namespace {

using kestrava::palette::dominant_color;
using kestrava::palette::Rgb;

std::vector<std::uint8_t> image(std::size_t pixels, std::array<std::uint8_t, 4> colour) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < pixels; ++i) out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

TEST(Palette, DominantColours) {
    // Each channel comes back as the middle of a box 8 wide: 0x33 is 51, lies in 48 to 55 and
    // gives 52.
    EXPECT_EQ(dominant_color(image(100, {0x33, 0x66, 0x99, 255}), 10, 10), (Rgb{52, 100, 156}));
    EXPECT_EQ(dominant_color(image(100, {10, 20, 30, 0}), 10, 10), std::nullopt);      // transparent
    EXPECT_EQ(dominant_color(image(100, {255, 252, 251, 255}), 10, 10), std::nullopt);  // near white
    // 10 × 1 samples only pixel 0.
    auto row = image(10, {200, 0, 0, 255});
    // This clears pixel 0 including its alpha, which is set back to 255 so that the pixel is not
    // skipped as transparent.
    std::fill(row.begin(), row.begin() + 4, 0);
    row[3] = 255;
    EXPECT_EQ(dominant_color(row, 10, 1), (Rgb{4, 4, 4}));
    // Mostly one colour with some of another: the big box wins.
    auto mixed = image(1000, {0x20, 0x80, 0x20, 255});
    for (std::size_t i = 0; i < 300; ++i) std::copy_n(std::array<std::uint8_t, 4>{0xe0, 0x20, 0x20, 255}.data(), 4, &mixed[i * 4]);
    const auto colour = dominant_color(mixed, 1000, 1);
    ASSERT_TRUE(colour);
    EXPECT_GT((*colour)[1], (*colour)[0]);
    EXPECT_EQ(dominant_color(image(3, {1, 2, 3, 255}), 10, 10), (Rgb{4, 4, 4}));  // pixels past the buffer skipped
}

TEST(Palette, TheTableEmptiesPast512Entries) {
    // The size is tested before inserting: the 513th entry still finds 512 and stays, and the next
    // call finds 513 and clears first.
    for (int i = 0; i < 513; ++i) kestrava::palette::remember_avatar_color("u" + std::to_string(i), {1, 2, 3});
    EXPECT_EQ(kestrava::palette::avatar_color_count(), 513u);
    kestrava::palette::remember_avatar_color("u0", {9, 9, 9});  // a replacement still empties a full table
    EXPECT_EQ(kestrava::palette::avatar_color_count(), 1u);
    EXPECT_EQ(kestrava::palette::cached_color("u0"), (Rgb{9, 9, 9}));
    EXPECT_EQ(kestrava::palette::cached_color("u1"), std::nullopt);
}

}  // namespace
