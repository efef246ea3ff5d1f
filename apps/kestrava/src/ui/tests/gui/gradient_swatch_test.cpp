// The colour-theme swatch in real frames: a round disc that follows its
// gradient's direction, a plain disc without one, and the selected ring.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <array>
#include <cstdint>

#include "ui/gradient_swatch.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui::settings {
namespace {

const ImVec2 kAt{20, 20};  // the swatch's top-left corner
const ImVec2 kCentre{kAt.x + 24, kAt.y + 24};

class GradientSwatchFrame : public ::testing::Test {
protected:
    GradientSwatchFrame() : gui_(200, 120) {}

    // Runs one frame and reads it back every time. kPlain is passed even with a gradient, so the
    // tests can tell which of the two was painted.
    ondrel::image::ColorImage draw(const style::Gradient* gradient, bool selected, Response* response = nullptr) {
        return gui_.frame(
            [&] {
                ImGui::SetCursorScreenPos(kAt);
                const Response r = gradient_swatch(theme_, gradient, kPlain, selected, "Sunset");
                if (response) *response = r;
            },
            true);
    }
    // Offsets count from kCentre, (44, 44), and the sum is cut to a whole pixel: a dx of 24.5
    // gives 68.5 and reads column 68.
    static std::array<std::uint8_t, 4> at(const ondrel::image::ColorImage& pixels, float dx, float dy) {
        const auto p = pixels.pixel(static_cast<std::size_t>(kCentre.x + dx), static_cast<std::size_t>(kCentre.y + dy));
        return {p[0], p[1], p[2], p[3]};
    }

    test::GuiFrame gui_;
    style::Theme theme_ = style::builtin_themes()[0];
    static constexpr style::Colour kPlain = style::Colour::from_rgb(40, 200, 60);
};

TEST_F(GradientSwatchFrame, TheGradientIsARoundDiscRunningInItsDirection) {
    // Left to right (90 degrees as in CSS): red into blue.
    const style::Gradient gradient{.stops = {{style::Colour::from_rgb(255, 0, 0), 0.0f},
                                             {style::Colour::from_rgb(0, 0, 255), 1.0f}},
                                   .angle = 90.0f};
    const auto pixels = draw(&gradient, false);
    // 17 to either side is inside the disc but short of its edge, where the two colours are
    // already partly mixed, so the bounds are looser than pure red and blue.
    const auto left = at(pixels, -17, 0), right = at(pixels, 17, 0);
    EXPECT_GT(left[0], 160) << "red towards the left";
    EXPECT_LT(left[2], 100);
    EXPECT_GT(right[2], 160) << "blue towards the right";
    EXPECT_LT(right[0], 100);
    // The square's corner lies outside the disc's radius of 22: the background shows.
    const auto corner = at(pixels, -21, -21);
    // (-21, -21) is about 29.7 from the centre. The fixture clears to 0.1 in each colour channel,
    // about 26 of 255, which the bound of 60 lets through.
    EXPECT_LT(corner[0], 60) << "no square behind the disc";
    EXPECT_LT(corner[2], 60);
}

TEST_F(GradientSwatchFrame, WithoutAGradientThePlainColourFillsTheDisc) {
    const style::Gradient no_stops{.stops = {}, .angle = 0.0f};
    // No gradient and a gradient without stops must paint alike. The cast gives both list entries
    // one type, which deducing the list needs.
    for (const style::Gradient* gradient : {static_cast<const style::Gradient*>(nullptr), &no_stops}) {
        const auto pixels = draw(gradient, false);
        const auto inside = at(pixels, 8, 8);
        EXPECT_NEAR(inside[0], 40, 3);
        EXPECT_NEAR(inside[1], 200, 3);
        EXPECT_NEAR(inside[2], 60, 3);
    }
}

TEST_F(GradientSwatchFrame, TheSelectedSwatchIsRingedInTheAccentAndAClickIsReported) {
    const auto unselected = draw(nullptr, false);
    const auto selected = draw(nullptr, true);
    // This point lies beyond the disc's radius of 22, where the ring runs. The expected values are
    // fixed numbers, so they depend on the first built-in theme's accent.
    const auto ring = at(selected, 24.5f, 0);
    EXPECT_NEAR(ring[0], 196, 3);
    EXPECT_NEAR(ring[1], 81, 3);
    EXPECT_NEAR(ring[2], 31, 3);
    EXPECT_NE(at(unselected, 24.5f, 0)[0], 196) << "no accent ring while not selected";

    // The pointer arrives, presses and releases in three separate frames. r is overwritten in
    // each, so the click has to be reported in the release frame.
    Response r;
    gui_.pointer(kCentre, false);
    draw(nullptr, false, &r);
    gui_.pointer(kCentre, true);
    draw(nullptr, false, &r);
    gui_.pointer(kCentre, false);
    draw(nullptr, false, &r);
    EXPECT_TRUE(r.clicked);
}

}  // namespace
}  // namespace kestrava::ui::settings
