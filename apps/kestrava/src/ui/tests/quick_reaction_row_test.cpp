// The quick reactions' cells: side by side with their gaps, the one under
// the pointer lit and its emoji larger, a click reporting the emoji.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/colors.hpp"
#include "ui/quick_reaction_row.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::ui {
namespace quick_reaction_row_test {
namespace {

// Three distinct colours, since resting cells, the lit cell and the emoji are told apart by vertex
// colour.
const QuickReactionColours kColours{.cell = Color32::from_rgb(20, 90, 200), .cell_hover = Color32::from_rgb(200, 10, 10),
                                    .glyph = Color32::from_rgb(10, 200, 10)};
const std::vector<std::string> kEmoji = {"A", "B", "C"};  // text glyphs stand in for the images here
const ImVec2 kOrigin{40, 30};

// The inverted start makes found() false until a vertex is added; width() and height() mean
// something just for a found box.
struct Box {
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    bool found() const { return min.x <= max.x; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

class QuickReactionRow : public ::testing::Test {
protected:
    // One frame of the row; the boxes of `colour`'s vertices within each cell's columns.
    std::vector<Box> frame(Color32 colour) {
        std::vector<Box> boxes(kEmoji.size());
        frames_.frame("reactions", [&] {
            ImGui::SetCursorScreenPos(kOrigin);
            quick_reaction_row(kEmoji, kColours, clicked_);
        }, 1.0f / 60, [&](const ImDrawData& data) {
            for (int n = 0; n < data.CmdListsCount; ++n)
                for (const ImDrawVert& v : data.CmdLists[n]->VtxBuffer) {
                    if (v.col != imgui(colour)) continue;
                    const float step = kQuickReactionCellWidth + kQuickReactionSpacing;
                    // Cells repeat every 46.5 + 6 = 52.5 points: x = 145 gives (145 - 40) / 52.5 =
                    // 2, the third cell. The clamp keeps vertices just outside the row in an end
                    // cell and stops a negative value reaching the unsigned cast; its limit of 2
                    // must follow the number of emoji.
                    const auto cell = static_cast<std::size_t>(std::clamp((v.pos.x - kOrigin.x) / step, 0.0f, 2.0f));
                    Box& box = boxes[cell];
                    box.min = {std::min(box.min.x, v.pos.x), std::min(box.min.y, v.pos.y)};
                    box.max = {std::max(box.max.x, v.pos.x), std::max(box.max.y, v.pos.y)};
                }
        });
        return boxes;
    }
    void point_at(ImVec2 at) { frames_.io().MousePos = at; }

    test::HeadlessFrames frames_{{400, 200}};
    // Kept between frames like a caller's variable, so a test can tell an untouched value from a
    // new report.
    std::optional<std::string> clicked_;
};

TEST_F(QuickReactionRow, CellsStandSideBySideWithTheirGaps) {
    const auto cells = frame(kColours.cell);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(cells[i].found());
        EXPECT_NEAR(cells[i].min.x, kOrigin.x + static_cast<float>(i) * (46.5f + 6), 0.6f);  // the fill lies half a point inside its edge
        EXPECT_NEAR(cells[i].width(), 46.5f, 1.1f);
        EXPECT_NEAR(cells[i].height(), 44.0f, 1.1f);
    }
    // 4 × 46.5 + 3 × 6 = 204: gaps stand between cells, not after the last one. An empty row is 0
    // wide, not minus one gap.
    EXPECT_FLOAT_EQ(quick_reaction_row_width(4), 204.0f) << "four cells fill the message menu";
    EXPECT_FLOAT_EQ(quick_reaction_row_width(0), 0.0f);
}

TEST_F(QuickReactionRow, TheCellUnderThePointerLightsAndItsEmojiGrows) {
    // Measured before the pointer moves, as the reference size for both growing and shrinking
    // back.
    const auto resting = frame(kColours.glyph);
    point_at({kOrigin.x + 46.5f + 6 + 20, kOrigin.y + 20});  // over the second cell
    // One frame passes with the new pointer position before anything is measured.
    frame(kColours.cell);
    const auto lit = frame(kColours.cell_hover);
    const auto glyphs = frame(kColours.glyph);
    ASSERT_TRUE(lit[1].found());
    EXPECT_FALSE(lit[0].found() || lit[2].found()) << "only the hovered cell lights";
    ASSERT_TRUE(resting[1].found() && glyphs[1].found());
    EXPECT_GT(glyphs[1].height(), resting[1].height()) << "the hovered emoji is drawn larger";
    EXPECT_FLOAT_EQ(glyphs[0].height(), resting[0].height()) << "the others keep their size";

    // y = 150 lies well below the cells, which end at 30 + 44 = 74.
    point_at({kOrigin.x + 20, kOrigin.y + 120});  // away from the row
    frame(kColours.cell);
    EXPECT_FALSE(frame(kColours.cell_hover)[1].found());
    EXPECT_FLOAT_EQ(frame(kColours.glyph)[1].height(), resting[1].height()) << "leaving restores the size";
}

TEST_F(QuickReactionRow, AClickReportsTheEmojiReplacingAnEarlierOne) {
    // A value set beforehand shows that the row writes to it on a click and leaves it alone
    // otherwise.
    clicked_ = "earlier";
    frame(kColours.cell);
    EXPECT_EQ(clicked_, "earlier") << "no click, no report";
    point_at({kOrigin.x + 2 * (46.5f + 6) + 10, kOrigin.y + 10});
    frame(kColours.cell);
    // Press and release each get their own frame, because a click is recognised from the change
    // between frames.
    frames_.io().MouseDown[0] = true;
    frame(kColours.cell);
    frames_.io().MouseDown[0] = false;
    frame(kColours.cell);
    EXPECT_EQ(clicked_, "C");
}

}  // namespace
}  // namespace quick_reaction_row_test
}  // namespace kestrava::ui
