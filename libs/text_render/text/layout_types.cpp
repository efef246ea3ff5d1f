/*
 * Builds layout jobs and translates caret places in a finished galley between points, character
 * indices, row and column, and paragraph and offset. The conversions share RowStart, which is
 * advanced row by row from the top, because rows store no absolute start; a lookup therefore takes
 * time in proportion to the rows before its target. Vertical movement chains them: the old caret's
 * x comes from pos_from_pcursor, char_at turns it into a column of the neighbouring row, and
 * from_rcursor fills in the whole cursor. Rects and glyph positions are only read, so they must be
 * final before a caret is asked for.
 */
#include "text_render/text/layout_types.hpp"

#include <algorithm>
#include <cmath>

namespace ondrel::text::text_layout_types {

namespace {

// The three running values of a walk over the rows, on arrival at a row.
struct RowStart {
    std::size_t index = 0;
    std::size_t paragraph = 0;
    std::size_t offset = 0;

    // A newline counts as one character of the row it ends. With rows "abc" and "def\n" of one
    // wrapped paragraph, index goes 0, 3, 7, offset goes 0, 3, 0, and paragraph becomes 1 only
    // after the second row.
    void pass(const Row& row) {
        index += row.char_count_including_newline();
        if (row.ends_with_newline) {
            ++paragraph;
            offset = 0;
        } else {
            offset += row.char_count_including_newline();
        }
    }
};

// Where a paragraph wraps, one offset fits two rows: with two rows of 3 glyphs, offset 3 is column
// 3 of the first, or column 0 of the second when prefer_next_row is set. A row ending in a newline
// also takes offsets past its glyphs, since no later row belongs to that paragraph.
bool pcursor_matches(const Row& row, const RowStart& start, const PCursor& p) {
    // Must come before the column is computed: the subtraction below is unsigned and would wrap
    // for an offset before this row.
    if (start.paragraph != p.paragraph || start.offset > p.offset) return false;
    if (!(p.offset <= start.offset + row.glyphs.size() || row.ends_with_newline)) return false;
    const std::size_t column = p.offset - start.offset;
    return !(p.prefer_next_row && !row.ends_with_newline && column >= row.glyphs.size());
}

}  // namespace

LayoutJob LayoutJob::simple(std::string text, FontId font_id, Color32 color, float wrap_width) {
    LayoutJob job;
    // The size is read here because the next line moves the text away.
    job.sections.push_back(simple_section(text.size(), std::move(font_id), color));
    job.text = std::move(text);
    job.wrap.max_width = wrap_width;
    return job;
}

LayoutSection LayoutJob::simple_section(std::size_t length, FontId font_id, Color32 color) {
    return {0.0f, {0, length}, TextFormat::simple(std::move(font_id), color)};
}

void LayoutJob::append(std::string_view more, float leading_space, TextFormat format) {
    const std::size_t start = text.size();
    text.append(more);
    sections.push_back({leading_space, {start, text.size()}, std::move(format)});
}

bool Row::has_rtl() const {
    return std::ranges::any_of(glyphs, [](const Glyph& g) { return g.is_rtl(); });
}

// Left-to-right rows take the first glyph whose centre is right of x: with glyphs 10 wide from 0,
// x = 4 gives 0 and x = 6 gives 1. With right-to-left glyphs x need not grow with the index, so
// the glyph nearest to x is found first and then the side of its centre decides.
std::size_t Row::char_at(float x) const {
    if (glyphs.empty()) return 0;
    if (!has_rtl()) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i].center_x() > x) return i;
        }
        return glyphs.size();
    }
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        // The negated test passes over NaN widths as well as zero ones.
        if (!(g.advance_width > 0.0f)) continue;
        const float before = g.pos.x - x;
        const float after = x - (g.pos.x + g.advance_width);
        const float distance = std::max(std::isnan(after) ? before : std::max(before, after), 0.0f);
        if (!best || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    if (!best) return 0;
    const Glyph& hit = glyphs[*best];
    // The leading half of a right-to-left glyph is its right one: for a glyph from 20 to 30, x =
    // 27 gives its own column and x = 22 the column after it.
    const bool leading = hit.is_rtl() ? !(x < hit.center_x()) : x < hit.center_x();
    if (leading) return *best;
    // Zero-width glyphs that follow are stepped over, so the caret lands behind them and not
    // between them and their neighbour.
    for (std::size_t i = *best + 1; i < glyphs.size(); ++i) {
        if (glyphs[i].advance_width != 0.0f) return i;
    }
    return glyphs.size();
}

// The caret stands at the glyph's leading edge, which is the right one for right-to-left glyphs.
// Columns at or past the end give the trailing edge of the row's last glyph if that is
// right-to-left, and the rect's right edge otherwise.
float Row::x_offset(std::size_t column) const {
    if (column < glyphs.size()) {
        const Glyph& g = glyphs[column];
        return g.is_rtl() ? g.pos.x + g.advance_width : g.pos.x;
    }
    if (!glyphs.empty() && glyphs.back().is_rtl()) return glyphs.back().pos.x;
    return rect.max.x;
}

Cursor Galley::end() const {
    if (rows.empty()) return {};
    RowStart walk;
    for (const Row& row : rows) walk.pass(row);
    return {{rows.size() - 1, rows.back().char_count_including_newline()},
            {walk.index, true},
            {walk.paragraph, walk.offset, true}};
}

Cursor Galley::cursor_from_pos(Pos2 pos) const {
    if (rows.empty()) return {};
    if (pos.y < rows.front().rect.min.y) return {};
    if (pos.y > rows.back().rect.max.y) return end();
    float best = std::numeric_limits<float>::infinity();
    Cursor candidate;
    RowStart walk;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const bool contains = row.rect.min.y <= pos.y && pos.y <= row.rect.max.y;
        const float d1 = std::abs(row.rect.min.y - pos.y), d2 = std::abs(row.rect.max.y - pos.y);
        const float distance = std::isnan(d1) ? d2 : (std::isnan(d2) ? d1 : std::min(d1, d2));
        if (contains || distance < best) {
            best = distance;
            const std::size_t column = row.char_at(pos.x);
            // False at the row's end, so that a point right of a wrapped row keeps its caret there
            // and does not jump to the start of the next row, which has the same offset.
            const bool prefer_next_row = column < row.glyphs.size();
            candidate = {{r, column},
                         {walk.index + column, prefer_next_row},
                         {walk.paragraph, walk.offset + column, prefer_next_row}};
            if (contains) return candidate;
        }
        walk.pass(row);
    }
    return candidate;
}

// An index equal to the glyph count stays on the row: in "ab\n", 2 is the place before the newline
// and 3 is column 0 of the next row. Indices past the text end up on the last row with the index
// clamped.
Cursor Galley::from_ccursor(CCursor c) const {
    if (rows.empty()) return {{0, 0}, {0, c.prefer_next_row}, {0, 0, c.prefer_next_row}};
    RowStart walk;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (walk.index <= c.index && c.index <= walk.index + row.glyphs.size()) {
            const std::size_t column = c.index - walk.index;
            const bool pass_over = c.prefer_next_row && !row.ends_with_newline && column >= row.glyphs.size();
            if (!pass_over) return {{r, column}, c, {walk.paragraph, walk.offset + column, c.prefer_next_row}};
        }
        walk.pass(row);
    }
    return {{rows.size() - 1, rows.back().char_count_including_newline()},
            {walk.index, c.prefer_next_row},
            {walk.paragraph, walk.offset, c.prefer_next_row}};
}

Cursor Galley::from_pcursor(PCursor p) const {
    if (rows.empty()) return {{0, 0}, {0, p.prefer_next_row}, p};
    RowStart walk;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (pcursor_matches(row, walk, p)) {
            const std::size_t column = p.offset - walk.offset;
            // The column may overshoot while the index may not: offset 7 in the row "ab\n" gives
            // column 7 but an index only 2 past the row's start.
            return {{r, column}, {walk.index + std::min(column, row.glyphs.size()), p.prefer_next_row}, p};
        }
        walk.pass(row);
    }
    return {{rows.size() - 1, rows.back().char_count_including_newline()}, {walk.index, p.prefer_next_row}, p};
}

Cursor Galley::from_rcursor(RCursor rc) const {
    if (rc.row >= rows.size()) return end();
    RowStart walk;
    for (std::size_t r = 0; r < rc.row; ++r) walk.pass(rows[r]);
    const Row& row = rows[rc.row];
    const bool prefer_next_row = rc.column < row.glyphs.size();
    const std::size_t clamped = std::min(rc.column, row.glyphs.size());
    // A row ended by a newline keeps an overshooting offset, but in a wrapped row that offset
    // would already belong to the next row, so it is clamped.
    const std::size_t offset = walk.offset + (row.ends_with_newline ? rc.column : clamped);
    return {rc, {walk.index + clamped, prefer_next_row}, {walk.paragraph, offset, prefer_next_row}};
}

Rect Galley::pos_from_pcursor(PCursor p) const {
    if (rows.empty()) return {};
    RowStart walk;
    for (const Row& row : rows) {
        if (pcursor_matches(row, walk, p)) {
            const float x = row.x_offset(p.offset - walk.offset);
            return {{x, row.rect.min.y}, {x, row.rect.max.y}};
        }
        walk.pass(row);
    }
    const Row& last = rows.back();
    return {{last.rect.max.x, last.rect.min.y}, {last.rect.max.x, last.rect.max.y}};
}

Rect Galley::pos_from_ccursor(CCursor c) const {
    const Cursor cursor = from_ccursor(c);
    return pos_from_pcursor({cursor.pcursor.paragraph, cursor.pcursor.offset, c.prefer_next_row});
}

Cursor Galley::cursor_up_one_row(const Cursor& c) const {
    if (c.rcursor.row == 0 || rows.empty()) return {};
    const std::size_t current = std::min(c.rcursor.row, rows.size() - 1);
    return cursor_to_row(c, current, current - 1);
}

Cursor Galley::cursor_down_one_row(const Cursor& c) const {
    if (c.rcursor.row + 1 >= rows.size()) return end();
    return cursor_to_row(c, c.rcursor.row, c.rcursor.row + 1);
}

// Needs current and new_row to be valid rows. A caret at or past its row's end keeps its column
// number, as does one whose x lies right of the new row; from_rcursor then limits the character
// index.
Cursor Galley::cursor_to_row(const Cursor& c, std::size_t current, std::size_t new_row) const {
    std::size_t column = c.rcursor.column;
    if (column < rows[current].glyphs.size()) {
        const Rect caret = pos_from_pcursor(c.pcursor);
        const float x = (caret.min.x + caret.max.x) * 0.5f;
        if (!(x > rows[new_row].rect.max.x)) column = rows[new_row].char_at(x);
    }
    return from_rcursor({new_row, column});
}

}  // namespace ondrel::text::text_layout_types
