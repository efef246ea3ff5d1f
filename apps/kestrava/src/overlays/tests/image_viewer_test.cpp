#include <gtest/gtest.h>

#include <cmath>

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

TEST(ImageViewerZoom, AClickAsksForThePicturesOwnSizeFromTwiceToSixTimes) {
    const std::pair<float, float> cases[] = {{1.0f, 2.0f}, {0.25f, 4.0f}, {0.1f, 6.0f}, {0.6f, 2.0f}, {0.2f, 5.0f}};
    for (const auto& [scale, zoom] : cases) EXPECT_FLOAT_EQ(click_zoom(scale), zoom) << scale;
    EXPECT_FLOAT_EQ(fit_scale({4000, 1000}, {1000, 1000}), 0.25f);
    EXPECT_FLOAT_EQ(fit_scale({0, 500}, {1000, 1000}), 1.0f) << "the ratio that is a number";
}

TEST(ImageViewerZoom, TheWheelZoomsWithinOneAndAQuarterToTwelveTimes) {
    EXPECT_FLOAT_EQ(wheel_zoom(2.0f, 1.0f, 1.0f), 2.0f * std::exp(0.12f));
    EXPECT_FLOAT_EQ(wheel_zoom(2.0f, 1.0f, 2.0f), 2.0f * std::exp(0.06f)) << "divided by the interface zoom";
    EXPECT_FLOAT_EQ(wheel_zoom(1.3f, -5.0f, 1.0f), 1.25f);
    EXPECT_FLOAT_EQ(wheel_zoom(11.0f, 5.0f, 1.0f), 12.0f);
}

TEST(ImageViewerZoom, TheZoomedPictureFollowsThePointerOnTheAxesItOverflows) {
    const ImVec2 window{1000, 800};
    struct Case {
        ImVec2 shown;
        std::optional<ImVec2> pointer;
        ImVec2 origin;
    } cases[] = {
        {{600, 1600}, ImVec2{0, 0}, {200, 0}},         // narrower: centred; top at the top
        {{600, 1600}, ImVec2{900, 800}, {200, -800}},  // at the bottom: the bottom edge shows
        {{600, 1600}, ImVec2{10, 400}, {200, -400}},
        {{2000, 1600}, std::nullopt, {-500, -400}},    // no pointer: centred both ways
        {{2000, 400}, ImVec2{-50, 2000}, {0, 200}},    // outside the window: clamped
    };
    for (const Case& c : cases) {
        const ImVec2 origin = zoomed_origin(c.shown, window, c.pointer);
        EXPECT_FLOAT_EQ(origin.x, c.origin.x) << c.shown.x << " " << c.shown.y;
        EXPECT_FLOAT_EQ(origin.y, c.origin.y) << c.shown.x << " " << c.shown.y;
    }
}

TEST(ImageViewerSize, TheZoomCountsOnlyForItsOwnLink) {
    const ZoomMemory memory{"https://a.example/1.png", 1.0f};
    EXPECT_EQ(zoom_for(memory, "https://a.example/1.png"), 1.0f);
    EXPECT_EQ(zoom_for(memory, "https://a.example/2.png"), 0.0f);
}

}  // namespace
}  // namespace kestrava::overlays
