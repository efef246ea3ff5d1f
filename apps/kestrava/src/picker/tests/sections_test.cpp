/*
 * Checks the arithmetic behind the picker's sectioned grid, the rail beside it and the skin tone
 * choice. A layout is computed once from section sizes, column count, collapsed set and width, and
 * the scroll questions (active section, visible rows, jump target) are then answered from that
 * layout. The expected numbers follow from a 33-point header, a 6-point gap after each section and
 * square cells as wide as a column.
 */
#include <gtest/gtest.h>

#include "picker/section_view.hpp"
#include "picker/sections.hpp"
#include "picker/skin_tone.hpp"
#include "emoji/skin_tone.hpp"

namespace kestrava::ui::expression {
namespace {

TEST(SectionLayout, HeadersRowsGapsAndCollapsedSections) {
    const SectionShape sections[] = {{1, 13}, {2, 40}, {3, 0}, {4, 5}};
    const auto open = section_layout(sections, 6, {}, 300);
    EXPECT_EQ(open.cell, 50);
    // 13 items in 6 columns need 3 rows, so the second section starts at 33 + 3 * 50 + 6 = 189; 40
    // items need 7 rows. The last section's gap is counted in the height.
    EXPECT_EQ(open.offsets, (std::vector<float>{0, 189, 189 + 39 + 7 * 50, 578 + 39}));
    EXPECT_EQ(open.height, 617 + 39 + 50);

    const auto folded = section_layout(sections, 6, {2, 3}, 300);
    EXPECT_EQ(folded.offsets[2] - folded.offsets[1], 33 + 6);  // a collapsed section keeps its header
    EXPECT_EQ(folded.offsets[3] - folded.offsets[2], 33 + 6);  // empty: the same either way

    // Zero columns are raised to one and the cell has a minimum of 8, so a tiny width neither
    // divides by zero nor yields empty rows.
    const auto narrow = section_layout(sections, 0, {}, 5);
    EXPECT_EQ(narrow.columns, 1u);
    EXPECT_EQ(narrow.cell, 8);
    EXPECT_EQ(section_layout({}, 6, {}, 300).height, 0);
}

TEST(SectionLayout, ActiveSectionVisibleRowsAndJumps) {
    const SectionShape sections[] = {{1, 60}, {2, 60}, {3, 60}};
    const auto layout = section_layout(sections, 6, {}, 288);  // 48-point cells, 10 rows each
    // 33 + 10 * 48 + 6 = 519.
    const float second = layout.offsets[1];
    EXPECT_EQ(active_section(layout, 0), 0u);
    EXPECT_EQ(active_section(layout, second - 1), 1u);  // 1 point of slack
    EXPECT_EQ(active_section(layout, second - 2), 0u);

    EXPECT_FALSE(section_visible(layout, 2, 0, 400));
    EXPECT_TRUE(section_visible(layout, 1, second - 10, second + 10));
    // The range is half open: rows 1 to 5 are drawn, and a section wholly below the view gives an
    // end of 0.
    const RowRange rows = visible_rows(layout, 0, 60, 100, 300);
    EXPECT_EQ(rows.first, 1u);  // (100 - 33) / 48
    EXPECT_EQ(rows.last, 6u);   // ceil((300 - 33) / 48)
    EXPECT_EQ(visible_rows(layout, 2, 60, 0, 300).last, 0u);

    EXPECT_EQ(jump_offset(layout, 1), second);
    EXPECT_EQ(jump_offset(layout, 3), std::nullopt);
    EXPECT_EQ(emoji_columns(200), 6u);
    EXPECT_EQ(emoji_columns(400), 8u);

    std::set<std::uint64_t> collapsed;
    toggle_collapsed(collapsed, 5);
    EXPECT_TRUE(collapsed.contains(5));
    toggle_collapsed(collapsed, 5);
    EXPECT_TRUE(collapsed.empty());
}

// The rail follows the grid's section by the least scroll that shows its row.
TEST(SectionRail, FollowsTheActiveRowByTheLeastScroll) {
    struct Case {
        const char* name;
        std::size_t row;
        float offset, viewport;
        std::optional<float> wanted;
    } cases[] = {
        {"wholly in view: the rail stays", 3, 0, 400, std::nullopt},
        {"the last row in view touching the bottom", 9, 0, 400, std::nullopt},
        {"below the viewport: its bottom at the viewport's bottom", 12, 0, 400, 520 - 400},
        {"half below: the same", 4, 0, 190, 200 - 190},
        {"above the viewport: its top at the viewport's top", 2, 300, 400, 80},
        {"half above: the same", 7, 290, 400, 280},
        {"a viewport lower than a row: the row's top", 5, 0, 30, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rail_follow_offset(c.row, c.offset, c.viewport), c.wanted) << c.name;
}

TEST(SkinToneSelector, CurrentToneFirstThenTheRest) {
    // The chosen tone moves to the front and the others keep their ascending order.
    EXPECT_EQ(skin_tone_order(3), (std::array<std::uint8_t, 6>{3, 0, 1, 2, 4, 5}));
    EXPECT_EQ(skin_tone_order(0), (std::array<std::uint8_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(skin_tone_sample(0), "👏");
    EXPECT_EQ(skin_tone_sample(5), "👏🏿");
    // A stored preference above the last tone is clamped to it.
    EXPECT_EQ(emoji::tone_from_preference(9), 5);
    EXPECT_EQ(emoji::tone_from_preference(2), 2);
}

}  // namespace
}  // namespace kestrava::ui::expression
