// The window's page confirmation and modal dialog in real frames: what a
// button, the dim, Escape and Escape with a click in the same frame answer,
// and which of two open dialogs Escape closes.

#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <optional>

#include "server_settings/dialogs.hpp"
#include "style/theme.hpp"
#include "ui/context.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace {

namespace ss = kestrava::server_settings;
using kestrava::ui::test::GuiFrame;

class PageDialogs : public ::testing::Test {
protected:
    PageDialogs() : gui_(800, 600), theme_(kestrava::style::Theme::from_name("dark")) {}

    // One frame of the Delete confirmation; the card's rectangle as drawn.
    std::optional<bool> confirm() {
        std::optional<bool> answer;
        gui_.frame([&] {
            answer = ss::confirm_dialog(theme_, {.title = "Delete Sticker", .confirm_label = "Delete",
                                                 .kind = kestrava::ui::ButtonKind::danger, .enabled = true},
                                        [&](float) {
                                            card_ = ImGui::GetCurrentWindow()->Rect();
                                            confirm_width_ = kestrava::ui::button_width("Delete");
                                            ImGui::Dummy({200, 40});
                                        });
        });
        return answer;
    }
    // The middle of the confirm button: the footer's right end, 14 above the card's bottom, 36 high.
    ImVec2 confirm_button() const {
        return {card_.Max.x - 16 - confirm_width_ / 2, card_.Max.y - 14 - 18};
    }
    void click(ImVec2 at) {
        gui_.pointer(at, false);
        gui_.pointer(at, true);
    }
    bool marked() { return gui_.context().open_popup() == ss::dialog_layer(); }

    GuiFrame gui_;
    kestrava::style::Theme theme_;
    ImRect card_;
    float confirm_width_ = 0;
};

TEST_F(PageDialogs, ButtonsDimAndEscapeAnswerAndClearTheMark) {
    for (int settle = 0; settle < 3; ++settle) EXPECT_EQ(confirm(), std::nullopt);
    EXPECT_TRUE(marked()) << "an open dialog holds the pop-up mark";
    gui_.pointer(confirm_button(), false);
    confirm();
    gui_.pointer(confirm_button(), true);
    confirm();
    gui_.pointer(confirm_button(), false);
    EXPECT_EQ(confirm(), std::optional<bool>(true)) << "the confirm button";
    EXPECT_FALSE(marked()) << "an answer clears the mark";

    for (int settle = 0; settle < 2; ++settle) confirm();
    gui_.pointer({20, 20}, true);
    confirm();
    gui_.pointer({20, 20}, false);
    EXPECT_EQ(confirm(), std::optional<bool>(false)) << "a click on the dim";
    EXPECT_FALSE(marked());

    confirm();
    gui_.press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(confirm(), std::optional<bool>(false)) << "Escape";
    EXPECT_FALSE(marked());
}

TEST_F(PageDialogs, EscapeWithAClickOnConfirmInOneFrameDismisses) {
    for (int settle = 0; settle < 3; ++settle) confirm();
    gui_.pointer(confirm_button(), false);
    confirm();
    gui_.pointer(confirm_button(), true);
    confirm();
    gui_.pointer(confirm_button(), false);
    gui_.press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(confirm(), std::optional<bool>(false)) << "Escape wins over the click";
}

TEST_F(PageDialogs, EscapeClosesTheOlderOfTwoModalDialogsFirst) {
    const auto both = [&] {
        std::pair<bool, bool> closed;
        gui_.frame([&] {
            closed.first = ss::modal_dialog(theme_, "community_setup", 480, [](float, bool&) { ImGui::Dummy({100, 40}); });
            closed.second = ss::modal_dialog(theme_, "community_disable", 440, [](float, bool&) { ImGui::Dummy({100, 40}); });
        });
        return closed;
    };
    for (int settle = 0; settle < 2; ++settle) EXPECT_EQ(both(), std::make_pair(false, false));
    EXPECT_EQ(gui_.context().open_popup(), ss::modal_dialog_id("community_setup")) << "the older one holds the mark";
    gui_.press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(both(), std::make_pair(true, false)) << "Escape closes only the one holding the mark";
    EXPECT_EQ(gui_.context().open_popup(), ss::modal_dialog_id("community_disable"))
        << "its close gives the mark up, and the other dialog takes it";
    // A dialog closed by its own button gives the mark up too, so no later Escape is swallowed.
    bool asked = false;
    gui_.frame([&] { ss::modal_dialog(theme_, "community_disable", 440, [&](float, bool& close) { close = asked = true; }); });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(gui_.context().open_popup());
}

}  // namespace
