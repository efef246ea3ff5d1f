#include <gtest/gtest.h>

#include "overlays/image_viewer.hpp"

namespace kestrava::overlays {
namespace {

TEST(ImageViewerSize, ShrinksToEightySixByEightyPercentAndNeverEnlarges) {
    struct Case {
        ImVec2 picture, screen, shown;
    };
    const Case cases[] = {
        {{4000, 1000}, {1000, 800}, {860, 215}},
        {{100, 100}, {1000, 800}, {100, 100}},
        {{1000, 4000}, {1000, 800}, {160, 640}},
        {{0, 0}, {1000, 800}, {0, 0}},  // no ratio at all: left as it is
        {{0, 500}, {1000, 800}, {0, 500}},
    };
    for (const auto& c : cases) {
        const ImVec2 shown = fitted_size(c.picture, largest_picture(c.screen));
        EXPECT_FLOAT_EQ(shown.x, c.shown.x) << c.picture.x << "x" << c.picture.y;
        EXPECT_FLOAT_EQ(shown.y, c.shown.y) << c.picture.x << "x" << c.picture.y;
    }
}

TEST(ImageViewerSize, TheZoomCountsOnlyForItsOwnLink) {
    const ZoomMemory memory{"https://a.example/1.png", 1.0f};
    EXPECT_EQ(zoom_for(memory, "https://a.example/1.png"), 1.0f);
    EXPECT_EQ(zoom_for(memory, "https://a.example/2.png"), 0.0f);
}

}  // namespace
}  // namespace kestrava::overlays
