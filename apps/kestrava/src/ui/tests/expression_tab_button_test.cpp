// The picker's tab button: label width + 24, the current tab filled and
// silent on a click, a hovered one lit, another one reporting its click.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>

#include "ui/colors.hpp"
#include "ui/expression_tab_button.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::ui {
namespace expression_tab_button_test {
namespace {

const ExpressionTabColours kColours{.current_fill = Color32::from_rgb(20, 90, 200),
                                    .hover_fill = Color32::from_rgb(200, 10, 10),
                                    .current_text = Color32::from_rgb(10, 200, 10),
                                    .hover_text = Color32::from_rgb(200, 200, 10),
                                    .quiet_text = Color32::from_rgb(10, 200, 200)};
const ImVec2 kTopLeft{40, 30};
constexpr float kBottom = 62;

struct Seen {
    bool clicked = false;
    float width = 0;  // what the tab's width reads in the frame
    ImVec2 fill_min{1e9f, 1e9f}, fill_max{-1e9f, -1e9f};
    bool current_fill = false, hover_fill = false, current_text = false, hover_text = false, quiet_text = false;
};

class ExpressionTabButton : public ::testing::Test {
protected:
    Seen frame(bool current) {
        Seen seen;
        frames_.frame("tabs", [&] {
            seen.clicked = expression_tab_button("Emoji", kTopLeft, kBottom, current, kColours);
            seen.width = expression_tab_width("Emoji");
        },
                      1.0f / 60, [&](const ImDrawData& data) {
            for (int n = 0; n < data.CmdListsCount; ++n)
                for (const ImDrawVert& v : data.CmdLists[n]->VtxBuffer) {
                    const auto is = [&](Color32 c) { return v.col == imgui(c); };
                    if (is(kColours.current_fill) || is(kColours.hover_fill)) {
                        seen.fill_min = {std::min(seen.fill_min.x, v.pos.x), std::min(seen.fill_min.y, v.pos.y)};
                        seen.fill_max = {std::max(seen.fill_max.x, v.pos.x), std::max(seen.fill_max.y, v.pos.y)};
                    }
                    seen.current_fill |= is(kColours.current_fill);
                    seen.hover_fill |= is(kColours.hover_fill);
                    seen.current_text |= is(kColours.current_text);
                    seen.hover_text |= is(kColours.hover_text);
                    seen.quiet_text |= is(kColours.quiet_text);
                }
        });
        return seen;
    }
    // A press and its release over the tab; what the release frame reported.
    bool click(bool current) {
        frames_.io().MousePos = {kTopLeft.x + 10, kTopLeft.y + 10};
        frame(current);
        frames_.io().MouseDown[0] = true;
        frame(current);
        frames_.io().MouseDown[0] = false;
        return frame(current).clicked;
    }

    test::HeadlessFrames frames_{{400, 200}};
};

TEST_F(ExpressionTabButton, EachStateHasItsFillAndLabelColour) {
    frames_.io().MousePos = {300, 150};
    const Seen quiet = frame(false);
    EXPECT_FALSE(quiet.current_fill || quiet.hover_fill) << "no fill at rest";
    EXPECT_TRUE(quiet.quiet_text);

    const Seen current = frame(true);
    EXPECT_TRUE(current.current_fill && current.current_text);
    EXPECT_GT(current.width, 24 + 20) << "the label's width and 24";
    EXPECT_NEAR(current.fill_max.x - current.fill_min.x, current.width, 1.1f);
    EXPECT_NEAR(current.fill_max.y, kBottom, 0.6f) << "down to the bar's bottom";

    frames_.io().MousePos = {kTopLeft.x + 10, kTopLeft.y + 10};
    frame(false);
    const Seen hovered = frame(false);
    EXPECT_TRUE(hovered.hover_fill && hovered.hover_text);
    frame(true);
    const Seen current_hovered = frame(true);
    EXPECT_TRUE(current_hovered.current_fill && !current_hovered.hover_fill) << "the current tab stays filled as current";
}

TEST_F(ExpressionTabButton, AClickReportsOnlyWhileAnotherTabIsCurrent) {
    EXPECT_TRUE(click(false));
    EXPECT_FALSE(click(true)) << "the current tab's click changes nothing";
}

}  // namespace
}  // namespace expression_tab_button_test
}  // namespace kestrava::ui
