// The program's icon as the window shows it.
#include "shell/program_icon.hpp"

#include <gtest/gtest.h>

#include <cstddef>

TEST(ProgramIcon, ARoundedSquareWithItsMarkAndTransparentCorners) {
    namespace s = kestrava::shell;
    const auto pixels = s::window_icon_rgba();
    ASSERT_EQ(pixels.size(), std::size_t{s::kWindowIconSize} * s::kWindowIconSize * 4);
    const auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * s::kWindowIconSize + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0) << "a rounded corner";
    EXPECT_EQ(at(128, 2)[3], 255) << "the edge's middle";
    EXPECT_EQ(at(128, 128)[3], 255);
    EXPECT_GT(at(128, 128)[1], 200) << "the mark's dot is light";
    EXPECT_LT(at(128, 40)[1], 100) << "the fill around the ring";
}
