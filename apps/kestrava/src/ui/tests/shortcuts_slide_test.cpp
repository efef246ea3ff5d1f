// The shortcuts sheet's slide: how far its shapes move, and the layer's
// opening that runs the slide factor from 1 to 0.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <cstdint>

#include "ui/motion.hpp"
#include "ui/shortcuts_slide.hpp"

namespace kestrava::ui {
namespace {

TEST(ShortcutsSlide, TheShapesMoveUpByTheFactorTimesTheDistanceToTheClipsBottom) {
    struct Case {
        float f, top, clip_bottom, moved_y;
    };
    for (const Case& c : {Case{0, 80, 800, 0}, Case{1, 80, 800, -720}, Case{0.25f, 80, 800, -180},
                          Case{1, 0, 600, -600}})
        EXPECT_FLOAT_EQ(shortcuts_slide_offset(c.f, c.top, c.clip_bottom).y, c.moved_y) << c.f << " " << c.top;
    EXPECT_FLOAT_EQ(shortcuts_slide_offset(0.5f, 80, 800).x, 0) << "never sideways";
}

// A 640-high sheet centred on an 800-high screen: it opens just above the
// screen, moves down by the eased slide and stands at its place after 0.2 s.
class ShortcutsSlideLayer : public ::testing::Test {
protected:
    ShortcutsSlideLayer() { ImGui::CreateContext(); }
    ~ShortcutsSlideLayer() override { ImGui::DestroyContext(); }
};

TEST_F(ShortcutsSlideLayer, TheSheetOpensJustAboveTheScreenAndSettlesAtItsPlace) {
    const ImVec4 screen{0, 0, 1280, 800}, sheet{165, 80, 1115, 720};
    const LayerId layer{Order::foreground, 7};
    const auto sheet_shapes = [&] {
        ShapesCopy list(IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData()));
        list->_ResetForNewFrame();
        list->PushClipRect({0, 0}, {1280, 800});
        list->AddRectFilled({sheet.x, sheet.y}, {sheet.z, sheet.w}, IM_COL32(255, 255, 255, 255));
        return list;
    };
    const auto bottom = [](const ImDrawList& list) {
        float y = -1e9f;
        for (const ImDrawVert& v : list.VtxBuffer) y = std::max(y, v.pos.y);
        return y;
    };
    motion::MotionState state;
    std::uint64_t pass = 0;
    const auto frame_at = [&](double now) {
        auto list = sheet_shapes();
        state.request(layer, shortcuts_slide(sheet.y, screen.w));
        state.animate_layers({{layer, sheet, list.get(), 1, {}}}, screen, now, ++pass);
        return list;
    };
    EXPECT_NEAR(bottom(*frame_at(5.0)), 0, 0.1) << "f = 1: the sheet's bottom at the screen's top";
    const float f = 1 - motion::bezier_ease_out(0.5f);
    EXPECT_NEAR(bottom(*frame_at(5.1)), sheet.w - f * (screen.w - sheet.y), 0.01) << "half-way in time";
    const auto settled = frame_at(5.2);
    EXPECT_FLOAT_EQ(bottom(*settled), sheet.w);
    EXPECT_FLOAT_EQ(settled->VtxBuffer[0].pos.y, sheet.y);
    EXPECT_EQ(settled->VtxBuffer[0].col >> IM_COL32_A_SHIFT, 255u) << "it slides without fading";
}

}  // namespace
}  // namespace kestrava::ui
