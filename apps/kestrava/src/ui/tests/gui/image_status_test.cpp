// A picture that is not there yet in real frames: while it loads its box
// turns an arc, once it failed it shows a broken-picture mark, and the two
// look different from each other and from a box that only waits. Saved as a
// PNG beside the test binary for looking at.
#include <gtest/gtest.h>


#include <filesystem>
#include <map>

#include "ui/image_loader.hpp"
#include "ui/colors.hpp"
#include "ui/image_paint.hpp"
#include "ui/palette.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "support/png_file.hpp"

namespace kestrava::ui {
namespace {

const ImVec2 kBox{160, 120};

// Pixels of the box that differ from its flat tint (sampled at its corner).
std::size_t marked_pixels(const ondrel::image::ColorImage& image, ImVec2 min) {
    const auto x0 = static_cast<std::size_t>(min.x), y0 = static_cast<std::size_t>(min.y);
    const auto tint = image.pixel(x0 + 3, y0 + 3);
    std::size_t n = 0;
    for (std::size_t y = y0 + 4; y + 4 < y0 + static_cast<std::size_t>(kBox.y); ++y)
        for (std::size_t x = x0 + 4; x + 4 < x0 + static_cast<std::size_t>(kBox.x); ++x) n += image.pixel(x, y) != tint;
    return n;
}

// The same pixels' differences between two boxes.
std::size_t differing(const ondrel::image::ColorImage& image, ImVec2 a, ImVec2 b) {
    std::size_t n = 0;
    for (std::size_t y = 4; y + 4 < static_cast<std::size_t>(kBox.y); ++y)
        for (std::size_t x = 4; x + 4 < static_cast<std::size_t>(kBox.x); ++x)
            n += image.pixel(static_cast<std::size_t>(a.x) + x, static_cast<std::size_t>(a.y) + y) !=
                 image.pixel(static_cast<std::size_t>(b.x) + x, static_cast<std::size_t>(b.y) + y);
    return n;
}

TEST(ImageStatus, LoadingTurnsAnArcAndAFailureShowsItsMarkInPicturesAndStickers) {
    test::GuiFrame gui(520, 300);
    const std::map<std::string, ImageState, std::less<>> states{{"loading", ImageState::pending},
                                                                 {"broken", ImageState::failed}};
    set_image_loader([&](std::string_view uri, ImVec2) {
        const auto it = states.find(uri);
        return ImageResult{it == states.end() ? ImageState::pending : it->second, {}, {0, 0}};
    });
    Response loading, broken;
    ImVec2 sticker_loading, sticker_broken, waiting;
    bool repaint_while_loading = false;
    ondrel::image::ColorImage image;
    for (int frame = 0; frame < 3; ++frame) {
        image = gui.frame(
            [&] {
                loading = placeholder_image({"loading", kBox.x, kBox.y}, std::nullopt, kBox, 6);
                ImGui::SameLine();
                broken = placeholder_image({"broken", kBox.x, kBox.y}, std::nullopt, kBox, 6);
                ImGui::SameLine();
                // A box that only waits: the tint without a mark.
                waiting = ImGui::GetCursorScreenPos();
                ImGui::GetWindowDrawList()->AddRectFilled(waiting, {waiting.x + kBox.x, waiting.y + kBox.y},
                                                          imgui(warm_gray(15)), 6);
                ImGui::Dummy(kBox);
                // Stickers: the picker's tile painter at a sticker's size.
                sticker_loading = {8, 150};
                sticker_broken = {200, 150};
                auto& list = *ImGui::GetWindowDrawList();
                for (const auto& [at, uri] : {std::pair{sticker_loading, "loading"}, std::pair{sticker_broken, "broken"}}) {
                    list.AddRectFilled(at, {at.x + kBox.x, at.y + kBox.y}, imgui(warm_gray(15)), 4);
                    paint_image_status(list, at, {at.x + kBox.x, at.y + kBox.y}, states.at(uri));
                }
            },
            frame == 2);
        repaint_while_loading = gui.context().take_repaint_request();
    }
    set_image_loader(nullptr);
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "ui_image_status.png";
    ASSERT_TRUE(test_support::write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()),
                                        image.rgba.data(), static_cast<int>(image.width() * 4)));
    EXPECT_GT(marked_pixels(image, loading.min), 100u) << "the loading box shows its arc";
    EXPECT_GT(marked_pixels(image, broken.min), 100u) << "the failed box shows its mark";
    EXPECT_EQ(marked_pixels(image, waiting), 0u);
    EXPECT_GT(differing(image, loading.min, broken.min), 100u) << "loading and failed look different";
    EXPECT_GT(differing(image, sticker_loading, sticker_broken), 100u);
    EXPECT_TRUE(repaint_while_loading) << "the arc turns: another frame is asked for";
    // A box too small to tell keeps its tint alone.
    const auto small = gui.frame(
        [&] {
            auto& list = *ImGui::GetWindowDrawList();
            list.AddRectFilled({8, 8}, {20, 20}, imgui(warm_gray(15)));
            paint_image_status(list, {8, 8}, {20, 20}, ImageState::failed);
        },
        true);
    EXPECT_EQ(small.pixel(14, 14), small.pixel(9, 9));
}

}  // namespace
}  // namespace kestrava::ui
