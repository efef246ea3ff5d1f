// A dialog's closing pair in real frames: where each button takes clicks, a
// disabled first button that ignores them, and what a frameless one paints.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "ui/dialog_footer.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

// A 400-point row from (10, 100): a 90-wide "Send" ends at 410, a 70-wide
// "Cancel" ends 8 points left of it, at 312.
const ImVec2 kRowAt{10, 100};
constexpr float kRowWidth = 400;
const Color32 kFill{0x20, 0x40, 0xC0, 0xFF};

FooterButton send_button(bool enabled) {
    return {.label = "Send", .font = default_font(), .text = Color32::white(), .fill = kFill, .min_size = {90, 36},
            .rounding = 0, .enabled = enabled, .pointing_hand = false};
}
FooterButton cancel_button() {
    return {.label = "Cancel", .font = default_font(), .text = Color32::white(), .fill = std::nullopt, .min_size = {70, 36}};
}

// Clicks at `x` in the row's middle and returns what the row reported on the release.
FooterClicks click_at(float x, bool send_enabled) {
    test::GuiFrame gui(500, 300);
    FooterClicks reported;
    const auto frame = [&] {
        gui.frame([&] {
            ImGui::SetCursorScreenPos(kRowAt);
            const auto clicks = footer_buttons("footer", kRowWidth, send_button(send_enabled), cancel_button());
            reported.first |= clicks.first;
            reported.second |= clicks.second;
        });
    };
    const ImVec2 at{x, kRowAt.y + 18};
    gui.pointer(at, false);
    frame();
    gui.pointer(at, true);
    frame();
    gui.pointer(at, false);
    frame();
    return reported;
}

TEST(DialogFooter, EachButtonTakesClicksOnlyOverItselfAndADisabledOneNone) {
    struct Case {
        std::string name;
        float x;
        bool send_enabled;
        bool first, second;
    };
    const std::vector<Case> cases{
        {"the first button's right end", 408, true, true, false},
        {"the first button's left end", 322, true, true, false},
        {"the gap between them", 316, true, false, false},
        {"the second button's right end", 310, true, false, true},
        {"the second button's left end", 244, true, false, true},
        {"left of both", 238, true, false, false},
        {"a disabled first button", 360, false, false, false},
        {"the second beside a disabled first", 280, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clicks = click_at(c.x, c.send_enabled);
        EXPECT_EQ(clicks.first, c.first);
        EXPECT_EQ(clicks.second, c.second);
    }
}

TEST(DialogFooter, AFramelessButtonPaintsNoFillAndADisabledOneIsDimmed) {
    const auto fill_blue = [](bool send_enabled, float x) {
        test::GuiFrame gui(500, 300);
        const auto image = gui.frame(
            [&] {
                ImGui::SetCursorScreenPos(kRowAt);
                footer_buttons("footer", kRowWidth, send_button(send_enabled), cancel_button());
            },
            true);
        // Near the button's top edge, clear of its label.
        return static_cast<int>(image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(kRowAt.y + 3))[2]);
    };
    const int background = fill_blue(true, 200);
    EXPECT_EQ(fill_blue(true, 324), 0xC0) << "the framed button's fill";
    EXPECT_EQ(fill_blue(true, 246), background) << "the frameless button lays no fill";
    const int dimmed = fill_blue(false, 324);
    EXPECT_GT(dimmed, background);
    EXPECT_LT(dimmed, 0xC0) << "the disabled button's fill is dimmed";
}

}  // namespace
}  // namespace kestrava::ui
