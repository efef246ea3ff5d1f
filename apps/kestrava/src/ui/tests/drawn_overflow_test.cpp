// The painter's report of a run drawn beyond its box: which cuts by a clip are
// faults (sideways, while some of its rows show) and which are not (at a
// scrolled list's top or bottom, wholly outside, cut short with "…"), and
// letters wider than the width they were wrapped in.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/tests/headless_frames.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {
namespace {

std::optional<std::string>& reported() {
    static std::optional<std::string> fault;
    return fault;
}
void note(std::string_view, std::string_view fault) { reported() = std::string(fault); }

constexpr std::string_view kText = "Configurações do servidor";

TEST(DrawnOverflow, SidewaysCutsAndTooWideWordsAreReportedScrolledRowsAndCutTextsAreNot) {
    test::HeadlessFrames frames({800, 400});
    set_drawn_overflow_reporter(&note);
    const FontId font = default_font(16);
    struct Case {
        const char* what;
        float x, y;      // where the text's top left lies (it is about 200 wide); the clip is 100,100 to 400,140
        float one_row;   // laid out on one row this wide (0: on one row as long as it is)
        float wrap;      // or wrapped at this width (0: not)
        bool fault;
    };
    for (const Case& c : {Case{"inside", 110, 110, 0, 0, false},
                          Case{"cut by the right edge", 300, 110, 0, 0, true},
                          Case{"cut by the left edge", 60, 110, 0, 0, true},
                          Case{"cut by the bottom edge, as a list scrolls", 110, 130, 0, 0, false},
                          Case{"cut at the top and the right", 300, 90, 0, 0, true},
                          Case{"wholly right of the clip", 420, 110, 0, 0, false},
                          Case{"below the clip, across its right edge", 300, 150, 0, 0, false},
                          Case{"cut with an ellipsis to the clip's width", 100, 110, 300, 0, false},
                          Case{"cut with an ellipsis wider than the clip", 300, 110, 150, 0, true},
                          Case{"wrapped narrower than a letter", 110, 100, 0, 4, true},
                          Case{"words wrapped in their width", 110, 110, 0, 120, false}}) {
        SCOPED_TRACE(c.what);
        reported().reset();
        frames.frame("overflow", [&] {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            list.PushClipRect({100, 100}, {400, 140});
            const std::string text(c.wrap > 0 && c.wrap < 100 ? "Co" : kText);
            const GalleyPtr galley = c.one_row > 0 ? layout_one_row(text, font, Color32::white(), c.one_row)
                                     : c.wrap > 0  ? layout(text, font, Color32::white(), c.wrap)
                                                   : layout(text, font, Color32::white());
            paint_galley(list, {c.x, c.y}, galley);
            list.PopClipRect();
        });
        EXPECT_EQ(reported().has_value(), c.fault) << reported().value_or("");
    }
    set_drawn_overflow_reporter(nullptr);
}

// A button's label is drawn inside the window's clip, so only the box its
// painter names shows it passing the button.
TEST(DrawnOverflow, ALabelPassingThePaintedBoxOfItsControlIsReported) {
    test::HeadlessFrames frames({800, 400});
    set_drawn_overflow_reporter(&note);
    struct Case {
        const char* what;
        float box_left, box_right;  // the box runs from y 100 to 140; 0, 0: none; the text (about 200 wide) starts at 110
        float outer_left, outer_right;  // a box around it (0, 0: none)
        bool fault;
    };
    for (const Case& c : {Case{"inside its box", 100, 400, 0, 0, false},
                          Case{"past its box's right end", 100, 200, 0, 0, true},
                          Case{"past its box's left end", 150, 400, 0, 0, true},
                          Case{"no box named", 0, 0, 0, 0, false},
                          Case{"inside the inner of two boxes", 100, 400, 100, 200, false},
                          Case{"past the inner of two boxes", 100, 200, 100, 400, true}}) {
        SCOPED_TRACE(c.what);
        reported().reset();
        frames.frame("box", [&] {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const auto paint = [&] {
                const auto label = [&] { paint_galley(list, {110, 110}, layout(std::string(kText), default_font(16), Color32::white())); };
                if (c.box_right == 0) return label();
                const PaintedBox box({c.box_left, 100}, {c.box_right, 140});
                label();
            };
            if (c.outer_right == 0) return paint();
            const PaintedBox outer({c.outer_left, 100}, {c.outer_right, 140});
            paint();
        });
        EXPECT_EQ(reported().has_value(), c.fault) << reported().value_or("");
        if (c.fault && reported()) {
            EXPECT_TRUE(reported()->ends_with("beyond the control's box " + std::to_string(static_cast<int>(c.box_left)) +
                                              ",100 to " + std::to_string(static_cast<int>(c.box_right)) + ",140"))
                << *reported();
        }
    }
    set_drawn_overflow_reporter(nullptr);
}

// A server's initials on a 48-point tile: drawn at their size while they fit,
// smaller (not below the floor) while that makes them fit, and only then cut
// with "…"; never reported as passing the tile.
TEST(DrawnOverflow, InitialsShrinkToTheirTileBeforeTheyAreCut) {
    test::HeadlessFrames frames({800, 400});
    set_drawn_overflow_reporter(&note);
    struct Drawn {
        float size = 0;
        bool elided = false;
        float right = 0;
    };
    static std::optional<Drawn> drawn;
    set_drawn_galley_observer([](const Galley& galley, float x, float) {
        drawn = Drawn{galley.job->sections.front().format.font_id.size, galley.elided, x + galley.rect.max.x};
    });
    struct Case {
        const char* text;
        bool smaller, elided;
    };
    for (const Case& c : {Case{"AB", false, false}, Case{"ABCDE", true, false}, Case{"ABCDEFGHIJKLMNOP", true, true}}) {
        SCOPED_TRACE(c.text);
        reported().reset();
        drawn.reset();
        frames.frame("initials", [&] {
            paint_shrunk_box_label(*ImGui::GetWindowDrawList(), {100, 100}, {148, 148}, c.text, default_font(16),
                                   Color32::white(), 9, 4);
        });
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->size < 16, c.smaller) << drawn->size;
        EXPECT_GE(drawn->size, 9);
        EXPECT_EQ(drawn->elided, c.elided);
        EXPECT_LE(drawn->right, 144.5f);
        EXPECT_FALSE(reported()) << *reported();
    }
    set_drawn_galley_observer(nullptr);
    set_drawn_overflow_reporter(nullptr);
}

TEST(DrawnOverflow, TheReportSaysWhereTheLettersAndTheClipLie) {
    test::HeadlessFrames frames({800, 400});
    set_drawn_overflow_reporter(&note);
    reported().reset();
    frames.frame("overflow", [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.PushClipRect({100, 100}, {400, 140});
        paint_galley(list, {300, 110}, layout(std::string(kText), default_font(16), Color32::white()));
        list.PopClipRect();
    });
    set_drawn_overflow_reporter(nullptr);
    ASSERT_TRUE(reported());
    EXPECT_TRUE(reported()->starts_with("letters 300,")) << *reported();
    EXPECT_TRUE(reported()->ends_with("cut by the clip 100,100 to 400,140")) << *reported();
}

}  // namespace
}  // namespace kestrava::ui
