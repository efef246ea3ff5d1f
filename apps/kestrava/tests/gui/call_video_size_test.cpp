// A camera picture's texture is uploaded at the size the call views draw it:
// a tile's picture rectangle or the full screen's, in pixels, the largest
// where it is drawn twice, and again from the kept picture when that size
// changes without a new picture.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "call/call_paint.hpp"
#include "call/fullscreen_view.hpp"
#include "style/theme.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace {

using kestrava::call_ui::CallTile;
using Size = std::array<std::size_t, 2>;

struct CallVideoSize : ::testing::Test {
    kestrava::ui::test::GuiFrame gui{400, 260};
    const kestrava::style::Theme theme = kestrava::style::current_theme();
    // A decoded 1280 × 720 camera picture.
    const ondrel::TextureId texture = gui.textures().alloc_video(
        "test-camera", {std::make_shared<std::vector<std::uint8_t>>(1280 * 720 * 4, 255), {1280, 720}});

    CallTile tile() const {
        CallTile t;
        t.user_id = kestrava::call_ui::Id(4242);
        t.name = "Sorrel";
        t.picture = texture;
        t.picture_width = 1280, t.picture_height = 720;
        t.picture_opaque = true;
        return t;
    }
    void draw_tile(ImVec2 min, ImVec2 max) {
        kestrava::call_ui::participant_tile({237, 66, 69, 255}, min, max, tile());
    }
    void draw_full_screen() {
        kestrava::call_ui::fullscreen_camera({.theme = theme, .texture = texture, .width = 1280, .height = 720, .user = 4242});
    }
    Size uploaded() { return gui.textures().size(texture); }
};

TEST_F(CallVideoSize, ATilesPictureIsUploadedAtItsRectangleInPixels) {
    struct Case {
        const char* what;
        ImVec2 min, max;
        float pixel_scale;
        Size size;
    };
    for (const auto& c : {Case{"a 16:9 tile", {20, 20}, {340, 200}, 1, {320, 180}},
                          Case{"the same tile at two pixels a point", {20, 20}, {340, 200}, 2, {640, 360}},
                          Case{"a 4:3 tile, the picture letterboxed", {20, 20}, {260, 200}, 1, {240, 135}},
                          Case{"past the picture's own size", {0, 0}, {400, 260}, 4, {1280, 720}}}) {
        SCOPED_TRACE(c.what);
        ImGui::GetIO().DisplayFramebufferScale = {c.pixel_scale, c.pixel_scale};
        gui.frame([&] { draw_tile(c.min, c.max); });
        EXPECT_EQ(uploaded(), c.size);
    }
    ImGui::GetIO().DisplayFramebufferScale = {1, 1};
}

TEST_F(CallVideoSize, FullScreenOverItsTileTakesTheLargerAndLeavingItScalesTheKeptPictureAgain) {
    gui.frame([&] { draw_tile({20, 20}, {340, 200}); });
    ASSERT_EQ(uploaded(), (Size{320, 180}));
    gui.frame([&] {
        draw_tile({20, 20}, {340, 200});
        draw_full_screen();
    });
    EXPECT_EQ(uploaded(), (Size{400, 225})) << "the full screen, letterboxed in 400 x 260";
    gui.frame([&] { draw_tile({20, 20}, {180, 110}); });
    EXPECT_EQ(uploaded(), (Size{160, 90})) << "a smaller tile, no new picture";
}

}  // namespace
