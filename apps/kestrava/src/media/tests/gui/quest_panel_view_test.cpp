// The quest video panel in a real frame: the worker's text in the black
// video area, the bar filled to the watched share, and the close button.
#include <gtest/gtest.h>

#include "media/quest_panel.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "support/png_file.hpp"

namespace kestrava::quest_video {
namespace {

bool is_bar_fill(const std::array<std::uint8_t, 4>& p) {
    return std::abs(p[0] - 196) <= 2 && std::abs(p[1] - 81) <= 2 && std::abs(p[2] - 31) <= 2;
}

TEST(QuestPanelView, DrawsTheAreaTheBarAndClosesOnClick) {
    ui::test::GuiFrame gui(400, 320);
    PanelInput input{.width = 320, .height = 180, .text_color = ui::Color32::white(), .title = "A quest",
                     .plain = false, .picture = {}, .error = std::string("Couldn't download the video: HTTP status 404"),
                     .loading = false, .position = 15, .needed = 30, .completed = false, .ended = false};
    bool closed = false;
    const auto pixels = gui.frame([&] { closed = panel(input); }, true);
    EXPECT_FALSE(closed);

    // The bar: filled over the first half of its width, not beyond.
    const auto row_of_bar = [&](std::size_t x) -> std::optional<std::size_t> {
        for (std::size_t y = 0; y < pixels.height(); ++y)
            if (is_bar_fill(pixels.pixel(x, y))) return y;
        return std::nullopt;
    };
    const auto bar = row_of_bar(8 + 80);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(row_of_bar(8 + 240));
    // The video area above it is black, the notice drawn over its middle.
    EXPECT_EQ(pixels.pixel(20, *bar - 30), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    // For a person to look at: in the build folder.
    test_support::write_png("quest_panel.png", int(pixels.width()), int(pixels.height()), pixels.rgba.data(),
                            int(pixels.width() * 4));
    bool text_in_area = false;
    for (std::size_t y = *bar - 120; y < *bar - 60; ++y)
        for (std::size_t x = 8; x < 328 && !text_in_area; ++x) text_in_area = pixels.pixel(x, y)[0] > 128;
    EXPECT_TRUE(text_in_area);

    // A click on the header's right end closes.
    gui.pointer({8 + 320 - 12, 8 + 12}, true);
    gui.frame([&] { closed = panel(input); });
    gui.pointer({8 + 320 - 12, 8 + 12}, false);
    gui.frame([&] { closed = panel(input); });
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace kestrava::quest_video
