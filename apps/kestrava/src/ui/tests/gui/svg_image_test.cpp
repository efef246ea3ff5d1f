// SVG icons drawn with librsvg into textures.
#include <gtest/gtest.h>

#include <string_view>

#include "ui/svg_image.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/tinted_svg.hpp"

namespace kestrava::ui {
namespace {

// Turns small SVG documents into pixels and textures and checks colours, placement and reuse. The
// first tests call rasterise_svg and read the image directly; the later ones go through svg_image,
// svg_icon and the paint calls inside a frame, then read the frame's own pixels. A span from
// bytes_of only views its text, so the characters have to outlive it, as string literals do.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using Pixel = std::array<std::uint8_t, 4>;

TEST(SvgImages, TintedDocumentFillsTheSizeKeepingItsAspect) {
    // The rectangle has no fill of its own, so the red found below comes from the tint.
    const auto square = icons::tint_svg("test-square-ff0000",
                                        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
                                        R"(<rect x="6" y="6" width="12" height="12"/></svg>)",
                                        0xff0000);
    // 24 units onto 48 pixels doubles each length: the rectangle from 6 to 18 covers pixels 12 to
    // 35, which is why column 11 is empty and column 12 is full.
    const auto image = rasterise_svg(*square, 48, 48);
    ASSERT_TRUE(image.has_value()) << image.error();
    EXPECT_EQ(image->pixel(24, 24), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(2, 2), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(image->pixel(11, 24), (Pixel{0, 0, 0, 0})) << "the rectangle starts at 12 px";
    EXPECT_EQ(image->pixel(12, 24), (Pixel{255, 0, 0, 255}));

    // A wide document in a square: centred, with empty bands above and below.
    const std::string_view wide = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 12">)"
                                  R"(<rect width="24" height="12" fill="#0000ff" fill-opacity="0.5"/></svg>)";
    // The 24 by 12 document scales by 2 to 48 by 24, leaving (48 - 24) / 2 = 12 empty rows above
    // and below. Row 5 lies in the upper band, row 24 in the drawing.
    const auto banded = rasterise_svg(bytes_of(wide), 48, 48);
    ASSERT_TRUE(banded.has_value());
    EXPECT_EQ(banded->pixel(24, 5), (Pixel{0, 0, 0, 0}));
    const Pixel half_blue = banded->pixel(24, 24);
    EXPECT_EQ(half_blue[0], 0);
    // 255 at half opacity is 127.5, so rounding may go either way. A colour not multiplied by its
    // alpha would read 255 here.
    EXPECT_NEAR(half_blue[2], 128, 1) << "premultiplied";
    EXPECT_NEAR(half_blue[3], 128, 1);
}

TEST(SvgImages, RefusesWhatIsNotSvgOrHasNoSize) {
    EXPECT_FALSE(rasterise_svg(bytes_of("not an svg at all"), 24, 24).has_value());
    EXPECT_FALSE(rasterise_svg(bytes_of(""), 24, 24).has_value());
    const std::string_view ok = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>)";
    // The document is valid and the next line accepts it at 24 by 24, so the refusal here comes
    // from the zero width.
    EXPECT_FALSE(rasterise_svg(bytes_of(ok), 0, 24).has_value());
    EXPECT_TRUE(rasterise_svg(bytes_of(ok), 24, 24).has_value());
}

TEST(SvgImages, OneTexturePerDocumentAndSizeAndIconsPaintInTheirColour) {
    test::GuiFrame gui(120, 60);
    const auto gift = icons::tinted_svg("gift", IM_COL32(255, 0, 0, 255));
    ASSERT_TRUE(gift.has_value());
    ImageResult first, again, larger, broken;
    // Starts as true, so the false expected below has to come from the paint call.
    bool unknown_drawn = true;
    // The true given as the last argument makes the frame return its pixels, which the colour
    // count below reads.
    const auto image = gui.frame(
        [&] {
            first = svg_image(gift->uri, *gift->bytes, {24, 24});
            again = svg_image(gift->uri, *gift->bytes, {24, 24});
            // The same address at another size needs its own texture, or the larger icon would be
            // a stretched copy of the small one.
            larger = svg_image(gift->uri, *gift->bytes, {48, 48});
            // A document cut off in its first tag has to end in the failed state, and the frame
            // carries on with the drawing after it.
            broken = svg_image("bytes://broken.svg", bytes_of("<svg"), {24, 24});
            ImDrawList& list = *ImGui::GetWindowDrawList();
            EXPECT_TRUE(paint_tinted_icon(list, "gift", Color32::from_rgb(255, 0, 0), {10, 10}, {58, 58}));
            unknown_drawn = paint_tinted_icon(list, "no-such-icon", Color32::white(), {60, 10}, {108, 58});
        },
        true);
    // Stops the test here if there is no texture, since comparing the textures of two failed
    // results would prove nothing.
    ASSERT_EQ(first.state, ImageState::ready);
    EXPECT_EQ(again.texture, first.texture);
    EXPECT_EQ(larger.state, ImageState::ready);
    EXPECT_NE(larger.texture, first.texture);
    EXPECT_EQ(larger.size.x, 48.0f);
    EXPECT_EQ(broken.state, ImageState::failed);
    EXPECT_FALSE(unknown_drawn);

    int red = 0, other = 0;
    // Walks the 48 by 48 box the icon was painted into, 2304 pixels.
    for (std::size_t y = 10; y < 58; ++y)
        for (std::size_t x = 10; x < 58; ++x) {
            const Pixel p = image.pixel(x, y);
            // Each comparison adds 0 or 1. Blended edge pixels may miss the strict red bounds, so
            // the test asks for more than 100 red ones and not for an exact number.
            red += p[0] > 200 && p[1] < 60 && p[2] < 60;
            other += p[1] > 60 && p[1] > p[0];  // nothing green or blue-ish over the dark background
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

TEST(SvgImages, AnIconPaintsItsCurrentColourAndIsKeptPerColour) {
    test::GuiFrame gui(80, 40);
    // Only the left half is painted, in the current colour; the right half has a fixed blue.
    const std::string_view svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
                                 R"(<rect width="12" height="24" fill="currentColor"/>)"
                                 R"(<rect x="12" width="12" height="24" fill="#0000ff"/></svg>)";
    ImageResult green, green_again, red;
    const auto image = gui.frame(
        [&] {
            green = svg_icon("test-halves", svg, Color32::from_rgb(0, 255, 0), {24, 24});
            green_again = svg_icon("test-halves", svg, Color32::from_rgb(0, 255, 0), {24, 24});
            // Same name and document, another colour: if the colour were not part of what is
            // looked up, the green texture would come back.
            red = svg_icon("test-halves", svg, Color32::from_rgb(255, 0, 0), {24, 24});
            // Both icons are painted at their own size of 24. Green spans x 8 to 32 with its
            // halves meeting at 20, red spans 40 to 64 meeting at 52, so columns 12, 28 and 44 lie
            // well inside a half.
            paint_texture(*ImGui::GetWindowDrawList(), green, {8, 8}, {32, 32});
            paint_texture(*ImGui::GetWindowDrawList(), red, {40, 8}, {64, 8 + 24});
        },
        true);
    ASSERT_EQ(green.state, ImageState::ready);
    EXPECT_EQ(green_again.texture, green.texture);
    ASSERT_EQ(red.state, ImageState::ready);
    EXPECT_NE(red.texture, green.texture);
    EXPECT_EQ(image.pixel(12, 20), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(image.pixel(28, 20), (Pixel{0, 0, 255, 255})) << "a fixed fill keeps its colour";
    EXPECT_EQ(image.pixel(44, 20), (Pixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace kestrava::ui
