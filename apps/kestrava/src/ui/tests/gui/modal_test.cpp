// The one modal frame in real frames: what a click on the backdrop and one in
// the panel report, Escape, and the two dialogs' backdrop rules.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "ui/modal.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

class ModalFrame : public ::testing::Test {
protected:
    ModalFrame() : gui_(800, 600) {}

    // Frames of the dialog "probe" (300 × 120, centred), returning what each reported.
    bool frame_of(const std::function<bool()>& dialog) {
        bool reported = false;
        gui_.frame([&] { reported = dialog(); });
        return reported;
    }
    static bool probe() {
        return modal_dialog_frame("probe", {IM_COL32(40, 40, 40, 255), IM_COL32(90, 90, 90, 255)}, 300,
                                  [](float) { ImGui::Dummy({300, 120}); });
    }
    // Press, then release, at `at`: the reports of the press, the release and the frame after.
    std::vector<bool> click_at(ImVec2 at, const std::function<bool()>& dialog) {
        std::vector<bool> reports;
        gui_.pointer(at, false);
        reports.push_back(frame_of(dialog));
        gui_.pointer(at, true);
        reports.push_back(frame_of(dialog));
        gui_.pointer(at, false);
        reports.push_back(frame_of(dialog));
        reports.push_back(frame_of(dialog));
        return reports;
    }
    test::GuiFrame gui_;
};

TEST_F(ModalFrame, ABackdropClickReportsOneFrameAndAClickInThePanelNever) {
    frame_of(probe);
    frame_of(probe);
    EXPECT_EQ(click_at({40, 40}, probe), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(click_at({400, 300}, probe), (std::vector<bool>{false, false, false, false}))
        << "the panel lies above its backdrop and takes the pointer";
}

TEST_F(ModalFrame, EscapeClosesBothDialogsAndOnlyTheScheduleDialogClosesOnTheBackdrop) {
    const ModalColours colours{IM_COL32(40, 40, 40, 255), IM_COL32(90, 90, 90, 255)};
    for (const bool backdrop_closes : {false, true}) {
        const auto dialog = [&] {
            return !modal(backdrop_closes ? "schedule_dialog" : "poll_dialog", colours, 420, backdrop_closes,
                          [](float) { ImGui::Dummy({420, 200}); });
        };
        frame_of(dialog);
        frame_of(dialog);
        const auto closed = click_at({20, 20}, dialog);
        EXPECT_EQ(closed[2], backdrop_closes) << (backdrop_closes ? "schedule" : "poll");
        gui_.press(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(frame_of(dialog)) << "Escape closes in the frame it is pressed";
        EXPECT_FALSE(frame_of(dialog));
    }
}

TEST(ModalColours, AHoveredConfirmButtonDarkensAndATranslucentOneGrowsOpaque) {
    EXPECT_EQ(hovered_confirm_colour(Color32{210, 45, 57, 255}), (Color32{185, 40, 50, 255}));
    EXPECT_EQ(hovered_confirm_colour(Color32{100, 100, 100, 100}), (Color32{88, 88, 88, 119}));
}

}  // namespace
}  // namespace kestrava::ui
