// The one modal frame in real frames: what a click on the backdrop and one in
// the panel report, Escape, the two dialogs' backdrop rules, and where a
// dialog stands as it grows.
#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <utility>

#include "ui/layers.hpp"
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

// A dim that leaves out an opaque window's inside gives the same picture as
// one over the whole screen: no pixel dimmed twice or missed, the window's
// anti-aliased edges and rounded corners still over the dim.
TEST_F(ModalFrame, ADimAroundAnOpaqueCoverLooksLikeAFullDim) {
    const auto picture = [&](const DimCover& cover, bool cut) {
        const auto build = [&] {
            auto& below = *ImGui::GetWindowDrawList();
            for (int stripe = 0; stripe < 8; ++stripe)
                below.AddRectFilled({stripe * 100.0f, 0}, {stripe * 100.0f + 100, 600},
                                    IM_COL32(30 * stripe, 255 - 30 * stripe, 120, 255));
            modal_backdrop("dim", 0xAA, cut ? std::optional(cover) : std::nullopt);
            AreaOptions options;
            options.constrain_to_screen = false;
            area("cover", cover.min, options, [&] {
                ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                auto& list = *ImGui::GetWindowDrawList();
                list.AddRectFilled(cover.min, cover.max, IM_COL32(49, 51, 56, 255), cover.rounding);
                list.AddRect(cover.min, cover.max, IM_COL32(90, 90, 90, 255), cover.rounding, 0, 1);
                ImGui::Dummy({cover.max.x - cover.min.x, cover.max.y - cover.min.y});
            });
        };
        gui_.frame(build);
        gui_.frame(build);
        return gui_.frame(build, true);
    };
    for (const DimCover& cover : {DimCover{{40, 40}, {760, 560}, 12}, DimCover{{100.5f, 60.25f}, {500.5f, 300.75f}, 8},
                                  DimCover{{-10, -10}, {400, 300}, 12}, DimCover{{300, 200}, {320, 220}, 12}}) {
        const auto full = picture(cover, false);
        const auto cut = picture(cover, true);
        EXPECT_TRUE(full.rgba == cut.rgba) << cover.min.x << "," << cover.min.y;
    }
}

// A dialog centred as it appears keeps its top edge while it grows or
// shrinks (an answer row added under the pointer), moving up only as far as
// its bottom needs to stay on the 600-point screen; shown again, it is
// centred again.
TEST_F(ModalFrame, AGrowingDialogKeepsItsTopAndMovesUpOnlyToStayOnTheScreen) {
    float height = 200;
    const auto dialog = [&] {
        modal_dialog_frame("growing", {IM_COL32(40, 40, 40, 255), IM_COL32(90, 90, 90, 255)}, 300,
                           [&](float) { ImGui::Dummy({300, height}); });
        return false;
    };
    // The dialog's top and bottom once it has settled at `height`.
    const auto settled_at = [&](float h) {
        height = h;
        for (int i = 0; i < 3; ++i) frame_of(dialog);
        const ImGuiWindow* window = ImGui::FindWindowByName("growing");
        return std::pair{window->Pos.y, window->Pos.y + window->Size.y};
    };
    EXPECT_EQ(settled_at(200), (std::pair{200.0f, 400.0f})) << "centred as it appears";
    EXPECT_EQ(settled_at(244), (std::pair{200.0f, 444.0f})) << "grown downwards";
    EXPECT_EQ(settled_at(500), (std::pair{100.0f, 600.0f})) << "moved up only as far as the screen needs";
    EXPECT_EQ(settled_at(700).first, 0.0f) << "taller than the screen: its top stays on it";
    EXPECT_EQ(settled_at(156), (std::pair{200.0f, 356.0f})) << "back where it was first shown";

    frame_of([] { return false; });
    EXPECT_EQ(settled_at(400), (std::pair{100.0f, 500.0f})) << "shown again: centred again";
}

TEST(ModalColours, AHoveredConfirmButtonDarkensAndATranslucentOneGrowsOpaque) {
    EXPECT_EQ(hovered_confirm_colour(Color32{210, 45, 57, 255}), (Color32{185, 40, 50, 255}));
    EXPECT_EQ(hovered_confirm_colour(Color32{100, 100, 100, 100}), (Color32{88, 88, 88, 119}));
}

}  // namespace
}  // namespace kestrava::ui
