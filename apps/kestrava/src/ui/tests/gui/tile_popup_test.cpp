// The drop-down's framed list: as tall as its content up to the caller's
// bound, scrolling past it.
#include <gtest/gtest.h>

#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/tile_popup.hpp"

namespace kestrava::ui {
namespace {

TEST(TilePopup, GrowsWithItsContentUpToTheMaximumHeightAndScrollsPastIt) {
    test::GuiFrame gui(400, 600);
    const struct {
        float max_height;
        float frame_height;  // the content (300 high, or the bound) and the frame's 5 on each side
    } cases[] = {{100, 110}, {500, 310}};
    for (const auto& c : cases) {
        TilePopupLook look;
        look.width = 200;
        look.max_height = c.max_height;
        look.fill = Color32{40, 40, 40, 255};
        look.stroke = Color32{80, 80, 80, 255};
        const std::string id = "##tile" + std::to_string(static_cast<int>(c.max_height));
        std::optional<ImVec4> shown;
        for (int frame = 0; frame < 4; ++frame)  // the scroll area learns its content's height a frame late
            gui.frame([&] {
                tile_popup(id, {20, 20}, AreaOptions{}, look, [] { ImGui::Dummy({190, 300}); });
                shown = previous_area_rect(id);
            });
        ASSERT_TRUE(shown) << c.max_height;
        EXPECT_FLOAT_EQ(shown->z - shown->x, 200) << c.max_height;
        EXPECT_FLOAT_EQ(shown->w - shown->y, c.frame_height) << c.max_height;
    }
}

}  // namespace
}  // namespace kestrava::ui
