// The threads pop-up's "Create" button: its least size and a click flag that
// holds only the frame's click; the empty state's two texts.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>

#include "ui/colors.hpp"
#include "ui/tests/headless_frames.hpp"
#include "ui/thread_list_pieces.hpp"

namespace kestrava::ui {
namespace thread_pieces_test {
namespace {

const Color32 kFill = Color32::from_rgb(20, 90, 200), kText = Color32::from_rgb(200, 10, 10),
              kHeading = Color32::from_rgb(10, 200, 10);

struct Box {
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    bool found() const { return min.x <= max.x; }
};

class ThreadPieces : public ::testing::Test {
protected:
    // One frame of `build`; the box of the vertices of `colour`.
    template <typename Build>
    Box frame(Build build, Color32 colour) {
        Box box;
        frames_.frame("threads", [&] {
            ImGui::SetCursorScreenPos({40, 30});
            build();
        }, 1.0f / 60, [&](const ImDrawData& data) {
            for (int n = 0; n < data.CmdListsCount; ++n)
                for (const ImDrawVert& v : data.CmdLists[n]->VtxBuffer)
                    if (v.col == imgui(colour)) {
                        box.min = {std::min(box.min.x, v.pos.x), std::min(box.min.y, v.pos.y)};
                        box.max = {std::max(box.max.x, v.pos.x), std::max(box.max.y, v.pos.y)};
                    }
        });
        return box;
    }

    test::HeadlessFrames frames_{{400, 300}};
};

TEST_F(ThreadPieces, CreateFlagHoldsTheClickOfThisFrameOnly) {
    bool clicked = true;
    const Box button = frame([&] { threads::create_button(kFill, clicked); }, kFill);
    ASSERT_TRUE(button.found());
    EXPECT_FALSE(clicked) << "a frame without a click clears the flag";
    EXPECT_GE(button.max.x - button.min.x, 64 - 1);
    EXPECT_GE(button.max.y - button.min.y, 28 - 1);

    frames_.io().MousePos = {50, 40};
    frame([&] { threads::create_button(kFill, clicked); }, kFill);
    frames_.io().MouseDown[0] = true;
    frame([&] { threads::create_button(kFill, clicked); }, kFill);
    frames_.io().MouseDown[0] = false;
    frame([&] { threads::create_button(kFill, clicked); }, kFill);
    EXPECT_TRUE(clicked);
    frame([&] { threads::create_button(kFill, clicked); }, kFill);
    EXPECT_FALSE(clicked) << "the next frame reports no click again";
}

TEST_F(ThreadPieces, EmptyStateShowsTheHeadingAboveTheWrappedHint) {
    Box heading, hint;
    const auto build = [&] {
        ImGui::BeginChild("narrow", {160, 200});
        threads::empty_state(kText, kHeading);
        ImGui::EndChild();
    };
    heading = frame(build, kHeading);
    hint = frame(build, kText);
    ASSERT_TRUE(heading.found());
    ASSERT_TRUE(hint.found());
    EXPECT_GE(hint.min.y, heading.max.y + 4 - 1) << "4 points between the two";
    EXPECT_LE(hint.max.x - hint.min.x, 161) << "the hint wraps at the available width";
    EXPECT_GT(hint.max.y - hint.min.y, 30) << "onto several lines";
}

}  // namespace
}  // namespace thread_pieces_test
}  // namespace kestrava::ui
