// Stages 5 to 7 of the layout: horizontal alignment and justification, row
// heights and baselines, row meshes and the galley's totals.
#include <algorithm>
#include <cmath>

#include "text_render/text/layout_stages.hpp"
#include "text_render/text/unicode.hpp"
#include "util/utf8.hpp"

namespace ondrel::text::text_layout::detail {

namespace {

using text_layout_types::Galley;

// A NaN operand gives way to the other one, so a single bad measurement can't spread into a whole
// row's extent or the galley's totals. The result is NaN only when both are.
float nan_min(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : std::min(a, b)); }
float nan_max(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : std::max(a, b)); }

// Share of a row's spare height placed above a glyph: none, half or all of it. Values above 1
// count as 2.
float valign_factor(std::uint8_t valign) {
    switch (valign) {
        case 0: return 0.0f;
        case 1: return 0.5f;
        default: return 1.0f;
    }
}

// Shifts a row's glyphs so that its visible part fills a range placed around x = 0 by halign.
// White space at either end is left out of the measured extent but moves along with the rest. An
// empty row keeps its rect, and a row of nothing but white space is measured whole.
void align_row(const LayoutJob& job, Row& row, bool justified, float ppp) {
    auto& glyphs = row.glyphs;
    if (glyphs.empty()) return;
    const auto visible = [](const Glyph& g) { return !util::is_white_space(g.chr); };
    std::size_t first = 0, last = glyphs.size() - 1;
    const auto first_it = std::ranges::find_if(glyphs, visible);
    if (first_it != glyphs.end()) {
        first = static_cast<std::size_t>(first_it - glyphs.begin());
        last = glyphs.size() - 1 - static_cast<std::size_t>(std::find_if(glyphs.rbegin(), glyphs.rend(), visible) - glyphs.rbegin());
    }
    const std::size_t n = last - first + 1;

    float extent_min, extent_max;
    // With right-to-left text the glyph order need not follow x, so the extent is searched over
    // all glyphs from first to last, and such rows are never stretched.
    if (row.has_rtl()) {
        extent_min = std::numeric_limits<float>::infinity();
        extent_max = -std::numeric_limits<float>::infinity();
        for (std::size_t i = first; i <= last; ++i) {
            extent_min = nan_min(extent_min, glyphs[i].pos.x);
            extent_max = nan_max(extent_max, glyphs[i].max_x());
        }
        justified = false;
    } else {
        extent_min = glyphs[first].pos.x;
        extent_max = glyphs[last].max_x();
    }
    const float w = extent_max - extent_min;
    // A single glyph has no gap to widen, so it keeps its own width even in a justified row.
    const float target = justified && n >= 2 ? job.wrap.max_width : w;
    float range_min = 0.0f, range_max = target;
    if (job.halign == 1) range_min = -target / 2.0f, range_max = target / 2.0f;
    else if (job.halign != 0) range_min = -target, range_max = 0.0f;

    std::size_t spaces = 0;
    for (std::size_t i = first; i <= last; ++i) spaces += util::is_white_space(glyphs[i].chr) ? 1 : 0;
    // The slack is shared over the n - 1 gaps. With w 80, target 100, n 9 and two spaces at one
    // pixel per point, each gap gets 20 / 8 = 2.5, floored to 2 to keep letter spacing on whole
    // pixels; the remaining 20 - 16 = 4 goes to the spaces, 2 each.
    float per_glyph = n == 1 ? 0.0f : std::max((target - w) / static_cast<float>(n - 1), 0.0f);
    float per_space = 0.0f;
    if (spaces > 0 && spaces < n) {
        per_glyph = std::floor(per_glyph * ppp) / ppp;
        per_space = (target - w - static_cast<float>(n - 1) * per_glyph) / static_cast<float>(spaces);
    }
    // The loop also adds per_glyph for the glyphs before first, so that amount is taken off in
    // advance.
    float offset = range_min - extent_min - static_cast<float>(first) * per_glyph;
    for (auto& g : glyphs) {
        g.pos.x = round_to_pixel(g.pos.x + offset, ppp);
        offset += per_glyph;
        if (util::is_white_space(g.chr)) offset += per_space;
    }
    // The rect covers the aligned range only, so trailing white space may hang outside it.
    row.rect.min.x = range_min;
    row.rect.max.x = range_max;
}

}  // namespace

// The last row and rows ended by a newline keep their natural width. An infinite wrap width turns
// justification off, as there is no finite width to stretch to; with halign 0 as well, the rows
// are left untouched.
void align_rows(const LayoutJob& job, std::vector<Row>& rows, float ppp) {
    if (rows.empty()) return;
    const bool justify_mode = job.justify && std::isfinite(job.wrap.max_width);
    if (!justify_mode && job.halign == 0) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool justified = justify_mode && i + 1 != rows.size() && !rows[i].ends_with_newline;
        align_row(job, rows[i], justified, ppp);
    }
}

DecorationSwitches DecorationSwitches::of(const LayoutJob& job) {
    DecorationSwitches s;
    for (const auto& section : job.sections) {
        s.backgrounds |= !section.format.background.is_transparent();
        s.underlines |= !section.format.underline.is_empty();
        s.strikethroughs |= !section.format.strikethrough.is_empty();
    }
    return s;
}

}  // namespace ondrel::text::text_layout::detail

namespace ondrel::text::text_layout {

using namespace detail;

// Runs the stages in a fixed order: levels need whole paragraphs, reordering needs finished rows,
// alignment reads the reordered x positions, and the meshes need final positions. With max_rows 0
// the galley has no rows and is marked elided.
text_layout_types::Galley layout(fonts::FontsImpl& fonts, std::shared_ptr<const text_layout_types::LayoutJob> job) {
    const float ppp = fonts.pixels_per_point();
    text_layout_types::Galley galley;
    galley.pixels_per_point = ppp;
    galley.job = job;
    if (job->wrap.max_rows == 0) {
        galley.elided = true;
        return galley;
    }

    auto paragraphs = layout_paragraphs(fonts, *job);
    assign_bidi_levels(paragraphs);
    galley.rows = break_into_rows(fonts, *job, paragraphs, galley.elided);
    for (auto& row : galley.rows) reorder_row(row, ppp);
    align_rows(*job, galley.rows, ppp);

    // Vertical placement.
    float pen_y = 0.0f, min_x = 0.0f, max_x = 0.0f;
    for (std::size_t i = 0; i < galley.rows.size(); ++i) {
        Row& row = galley.rows[i];
        float h = i == 0 ? job->first_row_min_height : 0.0f;
        h = nan_max(h, row.rect.height());
        for (const auto& g : row.glyphs) h = nan_max(h, g.line_height);
        h = round_to_pixel(h, ppp);
        for (auto& g : row.glyphs) {
            // pos.y is the baseline. In a row 20 high, a glyph with line height 14, ascent 10 and
            // valign 1 gets 6 * 0.5 = 3 of the spare height, so it lies at pen_y + 13 when both
            // font heights are equal.
            const float factor = valign_factor(job->sections[g.section_index].format.valign);
            g.pos.y = round_to_pixel(pen_y + g.font_impl_ascent + (h - g.line_height) * factor +
                                         (g.font_height - g.font_impl_height) * 0.5f,
                                     ppp);
        }
        row.rect.min.y = pen_y;
        row.rect.max.y = pen_y + h;
        // Both bounds start at 0, so the galley's rect includes x = 0 even when no row reaches it.
        min_x = nan_min(min_x, row.rect.min.x);
        max_x = nan_max(max_x, row.rect.max.x);
        pen_y = round_to_pixel(row.rect.max.y, ppp);
    }

    galley.may_hold_emoji = std::ranges::any_of(galley.rows, [](const auto& row) {
        return std::ranges::any_of(row.glyphs, [](const auto& g) { return text_layout_types::may_belong_to_emoji(g.chr); });
    });
    const auto switches = DecorationSwitches::of(*job);
    for (auto& row : galley.rows) {
        row.visuals = tessellate_row(*job, row, ppp, switches);
        galley.mesh_bounds = galley.mesh_bounds.union_with(row.visuals.mesh_bounds);
        galley.num_vertices += row.visuals.mesh.vertices.size();
        galley.num_indices += row.visuals.mesh.indices.size();
    }

    if (job->round_output_to_gui) {
        // A galley more than one point over the wrap width keeps its rounded size. Otherwise
        // rounding must not push it past the limit: with min_x 0, max_x 99.6 and a wrap width of
        // 99.7, rounding gives 100, the limit 99.7 and the floor 99.
        const bool too_wide = max_x - min_x > job->wrap.max_width + 1.0f;
        min_x = std::round(min_x);
        max_x = std::round(max_x);
        pen_y = std::round(pen_y);
        if (!too_wide) max_x = std::floor(std::min(max_x, min_x + job->wrap.max_width));
    }
    galley.rect = {{min_x, 0.0f}, {max_x, pen_y}};
    return galley;
}

}  // namespace ondrel::text::text_layout
