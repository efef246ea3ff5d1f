// A dialog's title block: where its texts stand and by how much they run past
// the height the dialog kept for them; the required-field label's marker.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/colors.hpp"
#include "ui/dialog_header.hpp"
#include "ui/tests/headless_frames.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {
namespace dialog_header_test {
namespace {

const Color32 kTitle = Color32::from_rgb(250, 10, 10), kSubtitle = Color32::from_rgb(10, 250, 10),
              kLabel = Color32::from_rgb(250, 250, 10), kMarker = Color32::from_rgb(10, 10, 250);

struct Box {
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    bool found() const { return min_x <= max_x; }
};

class DialogHeader : public ::testing::Test {
protected:
    // Runs `paint` in one frame; the boxes of the vertices in each test colour.
    template <typename Paint>
    void frame(Paint paint) {
        boxes_.assign(4, Box{});
        frames_.frame("dialog", [&] { paint(*ImGui::GetWindowDrawList()); }, 1.0f / 60, [&](const ImDrawData& data) {
            const Color32 colours[] = {kTitle, kSubtitle, kLabel, kMarker};
            for (int n = 0; n < data.CmdListsCount; ++n)
                for (const ImDrawVert& v : data.CmdLists[n]->VtxBuffer)
                    for (int c = 0; c < 4; ++c)
                        if (v.col == imgui(colours[c])) {
                            Box& b = boxes_[c];
                            b.min_x = std::min(b.min_x, v.pos.x), b.max_x = std::max(b.max_x, v.pos.x);
                            b.min_y = std::min(b.min_y, v.pos.y), b.max_y = std::max(b.max_y, v.pos.y);
                        }
        });
    }

    test::HeadlessFrames frames_{{800, 600}};
    std::vector<Box> boxes_;
};

TEST_F(DialogHeader, OverflowIsWhatTheTextsAndSixteenPointsNeedBeyondTheReservedHeight) {
    const std::string title = "Join a Server";
    const std::string subtitle = "Enter an invite below to join an existing server";
    struct Case {
        float wrap, reserved;
        bool overflows;
    };
    const Case cases[] = {{394, 400, false}, {394, 200, false}, {90, 91, true}};
    for (const Case& c : cases) {
        float overflow = -1, needed = 0;
        frame([&](ImDrawList& list) {
            overflow = dialog_header(list, kSubtitle, kTitle, {100, 50, 544, 600}, title, c.wrap, c.reserved, subtitle,
                                     default_font(14));
            const float h1 = galley_size(*layout(title, family_font("strong", 24), kTitle, c.wrap)).y;
            const float h2 = galley_size(*layout(subtitle, default_font(14), kSubtitle, c.wrap)).y;
            needed = 25 + h1 + 8 + h2 + 16;
        });
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << ", reserved " << c.reserved);
        EXPECT_FLOAT_EQ(overflow, std::max(0.0f, needed - c.reserved));
        EXPECT_EQ(overflow > 0, c.overflows);
    }
}

TEST_F(DialogHeader, TextsAreCentredInTheAreaAndWrapWithinTheWidth) {
    frame([&](ImDrawList& list) {
        dialog_header(list, kSubtitle, kTitle, {100, 50, 544, 600}, "Customize Your Server",
                      120, 133, "Give your new server a personality with a name and an icon.", default_font(16));
    });
    const Box& title = boxes_[0];
    const Box& subtitle = boxes_[1];
    ASSERT_TRUE(title.found());
    ASSERT_TRUE(subtitle.found());
    EXPECT_NEAR((title.min_x + title.max_x) / 2, 322, 2);
    EXPECT_NEAR((subtitle.min_x + subtitle.max_x) / 2, 322, 2);
    EXPECT_LE(subtitle.max_x - subtitle.min_x, 121);
    EXPECT_GE(title.min_y, 75 - 1) << "the title starts 25 below the area's top";
    EXPECT_GT(subtitle.min_y, title.max_y + 8 - 1) << "the subtitle stands 8 below the title";
    EXPECT_GT(subtitle.max_y - subtitle.min_y, 40) << "the long subtitle wraps onto several lines";
}

TEST_F(DialogHeader, RequiredMarkerFollowsTheLabelByFourPoints) {
    float label_width = 0;
    frame([&](ImDrawList& list) {
        required_field_label(list, kLabel, kMarker, "Server Name", 30, 40);
        label_width = galley_size(*layout("Server Name", family_font("medium", 16), kLabel)).x;
    });
    const Box& label = boxes_[2];
    const Box& marker = boxes_[3];
    ASSERT_TRUE(label.found());
    ASSERT_TRUE(marker.found());
    EXPECT_GE(label.min_x, 30 - 1);
    EXPECT_GE(marker.min_x, 30 + label_width + 4 - 1);
    EXPECT_LT(marker.min_x, 30 + label_width + 4 + 6);

    frame([&](ImDrawList& list) { required_field_label(list, kLabel, kMarker, "", 30, 40); });
    EXPECT_FALSE(boxes_[2].found()) << "an empty label paints nothing";
    EXPECT_GE(boxes_[3].min_x, 34 - 1) << "and the marker stands 4 after its start";
}

}  // namespace
}  // namespace dialog_header_test
}  // namespace kestrava::ui
