// A list's labels in the width they need: the list as wide as its widest
// label within what it may take, a label longer than that on two rows, and
// past two rows cut with "…" and then whole in its tooltip's text.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <cmath>
#include <string_view>

#include "ui/list_labels.hpp"
#include "ui/tests/headless_frames.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {
namespace {

constexpr std::string_view kLong = "Конфиденциальность активности", kShort = "Система";

TEST(ListLabels, WidthFollowsTheWidestLabelWithinItsBounds) {
    test::HeadlessFrames frames({800, 400});
    const FontId font = default_font(16);
    frames.frame("list", [&] {
        TextMemo& texts = text_memo("list_widths");
        const float widest = std::ceil(measure(kLong, font).x);
        const std::string_view labels[] = {kShort, kLong};
        EXPECT_FLOAT_EQ(width_for_labels(texts, labels, font, 40, 100, 1000), widest + 40) << "the widest label whole";
        EXPECT_FLOAT_EQ(width_for_labels(texts, labels, font, 40, widest + 100, 1000), widest + 100) << "never below the least";
        EXPECT_FLOAT_EQ(width_for_labels(texts, labels, font, 40, 100, 150), 150) << "never past the most";
        EXPECT_FLOAT_EQ(width_for_labels(texts, labels, font, 40, 200, 150), 200) << "the least wins over a smaller most";
    });
}

TEST(ListLabels, ALabelTooLongForItsRowTakesTwoRowsThenEndsInAnEllipsis) {
    test::HeadlessFrames frames({800, 400});
    const FontId font = default_font(16);
    frames.frame("list", [&] {
        TextMemo& texts = text_memo("list_labels");
        const float whole = measure(kLong, font).x;
        const GalleyPtr one = two_row_label(texts, kLong, font, whole + 1);
        EXPECT_EQ(one->rows.size(), 1u);
        EXPECT_FLOAT_EQ(row_height_for(*one, 36), 36) << "a row of one line keeps its height";
        const GalleyPtr two = two_row_label(texts, kLong, font, whole * 0.7f);
        EXPECT_EQ(two->rows.size(), 2u);
        EXPECT_FALSE(two->elided) << "two rows hold it whole";
        EXPECT_GT(row_height_for(*two, 36), 36 + 10) << "the row grows by its second line";
        const GalleyPtr cut = two_row_label(texts, kLong, font, whole * 0.3f);
        EXPECT_EQ(cut->rows.size(), 2u);
        EXPECT_TRUE(cut->elided) << "past two rows it is cut";
        EXPECT_EQ(cut->rows.back().glyphs.back().chr, U'\u2026');
        EXPECT_EQ(cut->job->text, kLong) << "the whole text stays for the tooltip";
    });
}

}  // namespace
}  // namespace kestrava::ui
