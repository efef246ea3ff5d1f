#include <gtest/gtest.h>

#include "overlays/shortcuts_overlay.hpp"

namespace kestrava::overlays {
namespace {

TEST(ShortcutsOverlay, WidthFollowsTheWindowWithinItsBounds) {
    for (const auto& [screen, width] : {std::pair{1000.0f, 800.0f}, {2000.0f, 950.0f}, {700.0f, 668.0f}, {1100.0f, 880.0f}})
        EXPECT_FLOAT_EQ(shortcuts_overlay_size({screen, 600}).x, width) << screen;
    EXPECT_FLOAT_EQ(shortcuts_overlay_size({1000, 600}).y, 480.0f);
}

}  // namespace
}  // namespace kestrava::overlays
