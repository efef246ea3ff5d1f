// A text field in its frame takes a press anywhere in the frame as drawn:
// near each corner, in the padding above and below the text and beside an
// icon, in every shape of frame the program draws, in the room kept for a
// caller's buttons too; only a button laid over the frame takes its own
// click, even when pressed as soon as the pointer arrives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/framed_field.hpp"
#include "ui/response.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

constexpr ImU32 kRed = IM_COL32(200, 40, 40, 255);

struct Shape {
    const char* name;
    FieldFrame frame;
    TextEditOptions options;
};

std::vector<Shape> shapes() {
    TextEditOptions multi;
    multi.multiline = true;
    multi.min_rows = 3;
    return {
        {"growing one line", {.width = 300, .padding = {12, 11}, .fill = kRed}, {}},
        {"fixed height, centred line, icon room",
         {.width = 260, .height = 40, .padding = {8, 0}, .centre_line = true, .lead = 26, .fill = kRed}, {}},
        {"multi-line with room below",
         {.width = 320, .padding = {16, 12}, .padding_bottom = 30, .fill = kRed}, multi},
        {"buttons' room at both ends",
         {.width = 300, .height = 36, .padding = {3, 8}, .lead_buttons = 32, .trail = 33, .fill = kRed}, {}},
    };
}

class FramedFieldFrame : public ::testing::Test {
protected:
    FramedFieldFrame() : gui_(500, 300) {}

    // One frame of the field at (20, 20) with `buttons_` over it, and what it drew.
    FramedFieldOutput step(const Shape& shape, bool read_back = false) {
        FramedFieldOutput out;
        pixels_ = gui_.frame(
            [&] {
                ImGui::SetCursorScreenPos({20, 20});
                out = framed_field("field", text_, shape.options, shape.frame, buttons_);
            },
            read_back);
        return out;
    }
    // A press and its release at `at`, then typing as a person does.
    void click_and_type(const Shape& shape, ImVec2 at, const char* typed) {
        gui_.pointer(at, false);
        step(shape);
        gui_.pointer(at, true);
        step(shape);
        gui_.pointer(at, false);
        step(shape);
        gui_.sdl_text_input(typed);
        step(shape);
    }
    // Takes the keyboard away from the field: a press far outside it.
    void click_away(const Shape& shape) {
        gui_.pointer({490, 290}, true);
        step(shape);
        gui_.pointer({490, 290}, false);
        step(shape);
    }

    test::GuiFrame gui_;
    std::string text_;
    std::function<void()> buttons_;
    ondrel::image::ColorImage pixels_;
};

TEST_F(FramedFieldFrame, APressThreePointsInsideEachCornerOfTheDrawnFramePutsTheTypingThere) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const FramedFieldOutput first = step(shape, true);
        // The frame reported is the one drawn: its fill reaches 4 points in from the corner.
        const auto inside = pixels_.pixel(static_cast<std::size_t>(first.min.x + 4), static_cast<std::size_t>(first.min.y + 4));
        EXPECT_GT(inside[0], 150);
        EXPECT_LT(inside[1], 80);
        {
            ContextScope scope(gui_.context());
            const auto& frames = drawn_field_frames();
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].id, first.edit.response.id);
            EXPECT_EQ(frames[0].max.y, first.max.y);
        }
        // The text's own line is smaller than the frame on every side that has padding.
        EXPECT_GT(first.edit.response.min.y, first.min.y);
        EXPECT_LT(first.edit.response.max.y, first.max.y);

        const float left = first.min.x + 3, right = first.max.x - 3;
        const ImVec2 corners[] = {{left, first.min.y + 3}, {right, first.min.y + 3}, {left, first.max.y - 3},
                                  {right, first.max.y - 3}};
        // The caret goes to the nearest place of the nearest row: before the
        // text from the left corners and after it from the right ones.
        for (int k = 0; k < 4; ++k) {
            text_ = "mid";
            click_and_type(shape, corners[k], "ab");
            const bool before = k % 2 == 0;
            EXPECT_EQ(text_, before ? "abmid" : "midab") << "pressed at " << corners[k].x << ", " << corners[k].y;
            click_away(shape);
        }
    }
}

// A clear button smaller than the room kept for it at the right end: a press
// on it clears, one beside it in that room or in the empty room at the left
// end puts the typing into the field. No press in the frame is lost.
TEST_F(FramedFieldFrame, EveryPressInTheFrameIsTheFieldsOrTheButtonsOverIt) {
    const Shape shape = shapes()[3];
    const FramedFieldOutput first = step(shape);
    const ImVec2 c{first.max.x - shape.frame.trail / 2 - 3, first.min.y + 18};
    bool cleared = false;
    buttons_ = [&] {
        if (interact({c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}, ImGui::GetID("clear"), Sense::click).clicked) cleared = true;
    };
    struct Press {
        const char* where;
        ImVec2 at;
        const char* after;
    };
    for (const Press& p : {Press{"in the left room", {first.min.x + 16, first.min.y + 18}, "abmid"},
                           Press{"above the button", {c.x, first.min.y + 3}, "midab"},
                           Press{"right of the button", {first.max.x - 3, c.y}, "midab"},
                           Press{"left of the button", {c.x - 11, c.y}, "midab"}}) {
        text_ = "mid";
        click_and_type(shape, p.at, "ab");
        EXPECT_EQ(text_, p.after) << "pressed " << p.where;
        click_away(shape);
    }
    EXPECT_FALSE(cleared);

    text_ = "keep";
    gui_.pointer(c, true);
    step(shape);
    gui_.pointer(c, false);
    const bool focused = step(shape).edit.response.has_focus;
    EXPECT_TRUE(cleared) << "the button takes its click, pressed as soon as the pointer arrives";
    EXPECT_FALSE(focused) << "the field under it does not";
}

TEST_F(FramedFieldFrame, AHoverCardFieldShowsItsOutlineWhereverThePointerIsOnIt) {
    const Palette palette{};
    const Shape shape{"hover card", hover_card_frame(palette, 300), {}};
    const FramedFieldOutput first = step(shape);
    for (const float y : {first.min.y + 2, first.edit.response.center().y, first.max.y - 2}) {
        gui_.pointer({first.min.x + 150, y}, false);
        step(shape);
        EXPECT_TRUE(step(shape).hovered) << y;
    }
    gui_.pointer({first.min.x + 150, first.max.y + 4}, false);
    step(shape);
    EXPECT_FALSE(step(shape).hovered);
}

}  // namespace
}  // namespace kestrava::ui
