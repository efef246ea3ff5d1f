// The panels' close glyph buttons in real frames: how each writes its
// panel's close flag after a click and on the frames without one.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/close_glyph.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

const ImVec2 kCloseButtonAt{100, 100};
const Color32 kCloseGrey{120, 120, 120, 255};

struct Button {
    std::string name;
    std::function<void(bool& close)> draw;
    bool keeps_a_set_flag;
};

TEST(CloseGlyphButtons, AClickSetsTheFlagAndOnlyTheSearchButtonClearsItOnQuietFrames) {
    const std::vector<Button> buttons{
        {"search", [](bool& close) { search::close_button(kCloseGrey, kCloseGrey, close); }, false},
        {"quest video", [](bool& close) { quest_video::close_button(kCloseGrey, false, close); }, true},
        {"app directory", [](bool& close) { app_directory::close_button(close, kCloseGrey); }, true},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        test::GuiFrame gui(400, 300);
        bool close = false;
        const auto frame = [&] {
            gui.frame([&] {
                ImGui::SetCursorScreenPos(kCloseButtonAt);
                button.draw(close);
            });
        };
        const ImVec2 inside{kCloseButtonAt.x + 8, kCloseButtonAt.y + 8};
        gui.pointer({300, 250}, false);
        frame();
        EXPECT_FALSE(close) << "nothing without a click";
        gui.pointer(inside, false);
        frame();
        gui.pointer(inside, true);
        frame();
        EXPECT_FALSE(close) << "a press alone is no click";
        gui.pointer(inside, false);
        frame();
        EXPECT_TRUE(close) << "the release on the button";
        frame();
        EXPECT_EQ(close, button.keeps_a_set_flag) << "the frame after the click";
    }
}

}  // namespace
}  // namespace kestrava::ui
