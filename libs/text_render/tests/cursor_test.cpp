#include <gtest/gtest.h>

#include "text_render/tests/test_fonts.hpp"

namespace {

using namespace ondrel::text::text_layout_types;
using ondrel::Color32;

Glyph glyph_at(float x, float width, std::uint8_t level = 0) {
    Glyph g;
    g.chr = U'x';
    g.pos = {x, 10.0f};
    g.advance_width = width;
    g.bidi_level = level;
    return g;
}

Row row_of(std::vector<Glyph> glyphs, float top, bool ends_with_newline) {
    Row row;
    row.glyphs = std::move(glyphs);
    const float max_x = row.glyphs.empty() ? 0.0f : row.glyphs.back().max_x();
    row.rect = {{0.0f, top}, {max_x, top + 10.0f}};
    row.ends_with_newline = ends_with_newline;
    return row;
}

TEST(RowCharAt, LeftToRightUsesGlyphCentres) {
    const Row row = row_of({glyph_at(0, 10), glyph_at(10, 10), glyph_at(20, 10)}, 0, false);
    EXPECT_EQ(row.char_at(4.9f), 0u);
    EXPECT_EQ(row.char_at(5.0f), 1u);
    EXPECT_EQ(row.char_at(100.0f), 3u);
    EXPECT_EQ(Row{}.char_at(3.0f), 0u);
}

TEST(RowCharAt, RightToLeftRowsPickTheNearestGlyph) {
    // Three right-to-left glyphs placed right to left.
    const Row rtl = row_of({glyph_at(20, 10, 1), glyph_at(10, 10, 1), glyph_at(0, 10, 1)}, 0, false);
    EXPECT_EQ(rtl.char_at(25.1f), 0u);  // right of the first glyph's centre: its own index
    EXPECT_EQ(rtl.char_at(24.9f), 1u);  // left of it: the next index
    EXPECT_EQ(rtl.char_at(-3.0f), 3u);
    const Row gap = row_of({glyph_at(0, 10, 1), glyph_at(20, 10, 1)}, 0, false);
    EXPECT_EQ(gap.char_at(15.0f), 0u);  // equal distance: the earlier glyph, on its leading half
    const Row zero = row_of({glyph_at(0, 0, 1), glyph_at(0, 0, 0)}, 0, false);
    EXPECT_EQ(zero.char_at(50.0f), 0u);
    // A left-to-right glyph followed by two zero-width glyphs in a mixed row.
    const Row marks = row_of({glyph_at(0, 10), glyph_at(10, 0), glyph_at(10, 0), glyph_at(10, 10, 1)}, 0, false);
    EXPECT_EQ(marks.char_at(2.0f), 0u);
    EXPECT_EQ(marks.char_at(8.0f), 3u);
}

TEST(GalleyCursor, ConvertsBetweenTheThreeForms) {
    Galley galley;
    galley.rows.push_back(row_of({glyph_at(0, 10), glyph_at(10, 10)}, 0, true));
    galley.rows.push_back(row_of({glyph_at(0, 10), glyph_at(10, 10)}, 10, false));
    const Cursor end = galley.end();
    EXPECT_EQ(end.ccursor, (CCursor{5, true}));
    EXPECT_EQ(end.pcursor, (PCursor{1, 2, true}));
    EXPECT_EQ(end.rcursor, (RCursor{1, 2}));
    const Cursor third = galley.from_ccursor({3, false});
    EXPECT_EQ(third.rcursor, (RCursor{1, 0}));
    EXPECT_EQ(third.pcursor, (PCursor{1, 0, false}));
    EXPECT_EQ(galley.from_pcursor({1, 1, false}).ccursor.index, 4u);
    EXPECT_EQ(galley.from_rcursor({0, 9}).pcursor.offset, 9u);  // past the end of a paragraph
    EXPECT_EQ(galley.from_ccursor({99, false}).ccursor.index, 5u);

    EXPECT_EQ(galley.cursor_from_pos({5, -1}), Cursor{});
    EXPECT_EQ(galley.cursor_from_pos({5, 50}), end);
    EXPECT_EQ(galley.cursor_from_pos({12, 15}).rcursor, (RCursor{1, 1}));

    Galley soft;  // "abc" soft-wrapped before "def"
    soft.rows.push_back(row_of({glyph_at(0, 10), glyph_at(10, 10), glyph_at(20, 10)}, 0, false));
    soft.rows.push_back(row_of({glyph_at(0, 10), glyph_at(10, 10), glyph_at(20, 10)}, 10, false));
    EXPECT_EQ(soft.from_ccursor({3, false}).rcursor, (RCursor{0, 3}));
    EXPECT_EQ(soft.from_ccursor({3, true}).rcursor, (RCursor{1, 0}));
    // Rows touch: the gap rule picks the upper row at equal distance.
    Galley gapped = soft;
    gapped.rows[1].rect = {{0, 20}, {30, 30}};
    EXPECT_EQ(gapped.cursor_from_pos({1, 15}).rcursor.row, 0u);
}

TEST(GalleyCursor, MovesAcrossAMixedRightToLeftRow) {
    auto fonts = text_test::make_fonts(1.0f, true);
    const auto galley = ondrel::text::text_layout::layout(
        *fonts, std::make_shared<const LayoutJob>(LayoutJob::simple(
                    "abc שלום\nlonger second row", {14.0f, ondrel::text::fonts::FontFamily::proportional()},
                    Color32::white(), std::numeric_limits<float>::infinity())));
    const auto& row = galley.rows.at(0);
    const auto& shin = row.glyphs.at(4);  // ש, the first Hebrew letter, rightmost of its word
    ASSERT_TRUE(shin.is_rtl());
    // The caret before ש sits at its right edge; at the row end, at the last glyph's left edge.
    EXPECT_FLOAT_EQ(galley.pos_from_ccursor({4, false}).min.x, shin.max_x());
    EXPECT_FLOAT_EQ(galley.pos_from_ccursor({8, false}).min.x, row.glyphs.back().pos.x);
    // A click just right of ש's centre puts the caret before it.
    const float y = (row.rect.min.y + row.rect.max.y) * 0.5f;
    EXPECT_EQ(galley.cursor_from_pos({shin.center_x() + 0.5f, y}).ccursor.index, 4u);
    EXPECT_EQ(galley.cursor_from_pos({shin.center_x() - 0.5f, y}).ccursor.index, 5u);

    // Down from before ש keeps its screen x; up again returns to the same column.
    const Cursor start = galley.from_ccursor({4, false});
    const Cursor down = galley.cursor_down_one_row(start);
    EXPECT_EQ(down.rcursor.row, 1u);
    EXPECT_EQ(down.rcursor.column, galley.rows[1].char_at(shin.max_x()));
    EXPECT_EQ(galley.cursor_up_one_row(down).rcursor.row, 0u);
    EXPECT_EQ(galley.cursor_down_one_row(down), galley.end());
    EXPECT_EQ(galley.cursor_up_one_row(start), Cursor{});
    // Beyond the end of its row the column is kept.
    const Cursor far = galley.from_rcursor({1, 17});
    EXPECT_EQ(galley.cursor_up_one_row(far).rcursor, (RCursor{0, 17}));
}

}  // namespace
