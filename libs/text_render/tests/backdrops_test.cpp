/*
 * Checks two functions over backdrop rectangles: one returns the screen area that no backdrop
 * covers, the other the index of the largest opaque backdrop that overlaps no other. Rectangles
 * are written as x, y, width, height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_render/gl/backdrops.hpp"

namespace {

using ondrel_gl::backdrops::Backdrop;
using ondrel_gl::backdrops::PixelRect;

constexpr std::array<float, 4> kOpaque{0.1f, 0.1f, 0.1f, 1.0f};

std::vector<Backdrop> backdrops_at(const std::vector<PixelRect>& rects) {
    std::vector<Backdrop> out;
    for (const auto& r : rects) out.push_back({r, kOpaque});
    return out;
}

TEST(Backdrops, OutsideThemIsWhatNoBackdropCovers) {
    struct Case {
        std::string what;
        std::vector<PixelRect> rects;
        std::vector<PixelRect> outside;
    };
    // Results are compared as vectors, so the order of the pieces counts as well. The one in the
    // middle spans x 10 to 90 and y 10 to 40, which leaves a full-width strip above, the left and
    // right sides, then a strip below.
    const std::vector<Case> cases = {
        {"none", {}, {{0, 0, 100, 50}}},
        {"a shell's columns under a title strip", {{0, 10, 20, 40}, {20, 10, 30, 40}, {50, 10, 50, 40}},
         {{0, 0, 100, 10}}},
        {"the whole screen", {{0, 0, 100, 50}}, {}},
        {"one in the middle", {{10, 10, 80, 30}}, {{0, 0, 100, 10}, {0, 10, 10, 30}, {90, 10, 10, 30}, {0, 40, 100, 10}}},
        {"two overlapping", {{0, 0, 60, 50}, {40, 0, 40, 50}}, {{80, 0, 20, 50}}},
        {"reaching past the screen", {{-10, -10, 60, 100}}, {{50, 0, 50, 50}}},
        {"without area", {{10, 10, 0, 30}}, {{0, 0, 100, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto backdrops = backdrops_at(c.rects);
        EXPECT_EQ(ondrel_gl::backdrops::outside_backdrops({100, 50}, backdrops), c.outside);
    }
}

TEST(Backdrops, TheLargestLoneBackdropSharesNoPixelAndIsOpaque) {
    EXPECT_EQ(ondrel_gl::backdrops::largest_lone_backdrop({}), std::nullopt);
    auto shell = backdrops_at({{0, 10, 20, 40}, {20, 10, 30, 40}, {50, 10, 50, 40}});
    // The areas are 800, 1200 and 2000 pixels, so the last wins until it turns translucent.
    EXPECT_EQ(ondrel_gl::backdrops::largest_lone_backdrop(shell), 2u);
    shell[2].colour[3] = 0.5f;  // translucent: not a clear's colour
    EXPECT_EQ(ondrel_gl::backdrops::largest_lone_backdrop(shell), 1u);
    // The largest under another is not lone; touching along an edge is.
    const auto stacked = backdrops_at({{0, 0, 80, 50}, {10, 10, 5, 5}, {80, 0, 20, 50}});
    // The first has 4000 pixels but overlaps the 5x5 one, which rules out both; the third only
    // touches it at x = 80.
    EXPECT_EQ(ondrel_gl::backdrops::largest_lone_backdrop(stacked), 2u);
}

}  // namespace
