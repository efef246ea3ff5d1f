// The zoom cursors the window makes: a ring with a handle, a plus for zooming
// in and a minus for zooming out, dark strokes in a light outline.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "window/made_cursors.hpp"

namespace {

using kestrava::window::kMadeCursorSide;
using kestrava::window::magnifier_pixels;

std::array<std::uint8_t, 4> at(const std::array<std::uint8_t, kMadeCursorSide * kMadeCursorSide * 4>& pixels, int x, int y) {
    const auto i = static_cast<std::size_t>((y * kMadeCursorSide + x) * 4);
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

TEST(MadeCursors, APlusForZoomingInAMinusForZoomingOutInTheSameRing) {
    const auto in = magnifier_pixels(true), out = magnifier_pixels(false);
    using Pixel = std::array<std::uint8_t, 4>;
    const Pixel dark{0, 0, 0, 255}, clear{0, 0, 0, 0};
    for (const auto& pixels : {in, out}) {
        EXPECT_EQ(at(pixels, 20, 12), dark) << "the ring, 8 right of the hot spot";
        EXPECT_EQ(at(pixels, 12, 12), dark) << "the sign's bar across the hot spot";
        EXPECT_EQ(at(pixels, 23, 23), dark) << "the handle";
        EXPECT_EQ(at(pixels, 0, 0), clear) << "clear around it";
        EXPECT_EQ(at(pixels, 21, 12)[3], 255) << "an outline around the strokes";
    }
    EXPECT_EQ(at(in, 12, 9), dark) << "the plus's upright";
    EXPECT_NE(at(out, 12, 9), dark) << "none in the minus";
}

}  // namespace
