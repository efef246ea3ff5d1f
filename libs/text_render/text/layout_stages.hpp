#pragma once
// The stages of text_layout::layout, shared between their source files.

#include <vector>

#include "text_render/text/fonts.hpp"
#include "text_render/text/layout_types.hpp"

namespace ondrel::text::text_layout::detail {

using text_layout_types::Glyph;
using text_layout_types::LayoutJob;
using text_layout_types::Row;
using text_layout_types::RowVisuals;

// The glyphs between two line breaks, before they are broken into rows.
struct Paragraph {
    std::vector<Glyph> glyphs;
    float cursor_x = 0.0f;
    std::uint32_t section_index_at_start = 0;
    float empty_paragraph_height = 0.0f;
};

// Multiplies by ppp, rounds halves away from zero, divides again.
float round_to_pixel(float v, float pixels_per_point);
// Places a glyph at x on the nearest third of a pixel: the quad on a whole
// pixel, the texel window shifted by up to two texels.
void snap_to_subpixel(Glyph& glyph, float x, float pixels_per_point);
float section_line_height(fonts::FontsImpl& fonts, const text_layout_types::LayoutSection& section);

// Stage 1.
std::vector<Paragraph> layout_paragraphs(fonts::FontsImpl& fonts, const LayoutJob& job);
// Stage 2.
void assign_bidi_levels(std::vector<Paragraph>& paragraphs);
// Stage 3: rows; sets `elided` when text was cut.
std::vector<Row> break_into_rows(fonts::FontsImpl& fonts, const LayoutJob& job, std::vector<Paragraph>& paragraphs,
                                 bool& elided);
// Stage 4 for one row.
void reorder_row(Row& row, float pixels_per_point);
// Stage 5.
void align_rows(const LayoutJob& job, std::vector<Row>& rows, float pixels_per_point);

struct DecorationSwitches {
    bool backgrounds = false;
    bool underlines = false;
    bool strikethroughs = false;
    static DecorationSwitches of(const LayoutJob& job);
    bool any() const { return backgrounds || underlines || strikethroughs; }
};
// Stage 7's mesh of one row.
RowVisuals tessellate_row(const LayoutJob& job, const Row& row, float pixels_per_point, DecorationSwitches switches);

}  // namespace ondrel::text::text_layout::detail
