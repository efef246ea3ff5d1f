// Stage 3 of the layout: paragraphs broken into rows at the wrap width by the
// break candidates (spaces, CJK with the no-break-before set, dashes, ASCII
// punctuation), the row limit, and the overflow character on an elided row.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "text_render/text/layout_stages.hpp"
#include "text_render/text/unicode.hpp"
#include "util/utf8.hpp"

namespace ondrel::text::text_layout::detail {

namespace {

// Characters a CJK break may not come before (U+31F0–U+31FF as a range).
constexpr std::u32string_view kNoBreakBefore =
    U")]\uFF5D\u3015\u3009\u300B\u300D\u300F\u3011\u3019\u3017\u301F'\"\uFF60\u00BB\u30FD\u30FE\u30FC\u30A1\u30A3"
    U"\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085"
    U"\u3087\u308E\u3095\u3096\u3005\u303B\u2010\u30A0\u2013\u301C?!\u203C\u2047\u2048\u2049\u30FB\u3001:;,\u3002.";

bool no_break_before(char32_t c) {
    return (c >= 0x31F0 && c <= 0x31FF) || kNoBreakBefore.find(c) != std::u32string_view::npos;
}

bool is_cjk(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x2B740 && c <= 0x2B81F) ||
           (c >= 0x3040 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF);
}

// A no-break space is white space too, so it has to be excluded by hand.
bool is_break_space(char32_t c) { return c != 0x00A0 && util::is_white_space(c); }

// The hyphen lies in the first range as well, which is why Candidates::record tests for the dash
// first.
bool is_ascii_punctuation(char32_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// The latest break place of each kind, as the index of the glyph that would end the row: the break
// falls after it, so a space stays on the upper row.
struct Candidates {
    std::optional<std::size_t> space, cjk, dash, punctuation, before_cjk, any;

    void record(const std::vector<Glyph>& glyphs, std::size_t i) {
        const char32_t c = glyphs[i].chr;
        const bool last = i + 1 == glyphs.size();
        if (is_break_space(c)) space = i;
        else if (is_cjk(c) && (last || !no_break_before(glyphs[i + 1].chr))) cjk = i;
        else if (c == U'-') dash = i;
        else if (is_ascii_punctuation(c)) punctuation = i;
        else if (!last && is_cjk(glyphs[i + 1].chr)) before_cjk = i;
        any = i;
    }

    // Dashes and punctuation do not count as good; choose still falls back on them.
    bool has_good(bool break_anywhere) const {
        return break_anywhere ? any.has_value() : (space || cjk || before_cjk);
    }

    // Among space, cjk and before_cjk the latest wins, whatever its kind; dash, punctuation and
    // any are tried in that order only when all three are unset. With a space at 4 and a dash at 7
    // the row ends at 4, although 7 would fill it better.
    std::optional<std::size_t> choose(bool break_anywhere) const {
        if (break_anywhere) return any;
        std::optional<std::size_t> best;
        for (const auto& c : {space, cjk, before_cjk}) {
            if (c && (!best || *c > *best)) best = c;
        }
        if (best) return best;
        if (dash) return dash;
        if (punctuation) return punctuation;
        return any;
    }

    // Places up to k lie in the row just finished, while later ones remain usable for the next.
    // After a break at space 4, a dash at 7 survives.
    void clear_up_to(std::size_t k) {
        for (auto* c : {&space, &cjk, &dash, &punctuation, &before_cjk, &any}) {
            if (*c && **c <= k) c->reset();
        }
    }
};

// Copies a range of glyphs, which must not be empty, and moves it left by shift: with shift 40, a
// glyph from 40 to 48 comes to lie from 0 to 8. Heights stay 0 here.
Row row_of(std::vector<Glyph>::const_iterator first, std::vector<Glyph>::const_iterator last, float shift) {
    Row row;
    row.glyphs.assign(first, last);
    for (auto& g : row.glyphs) g.pos.x -= shift;
    row.section_index_at_start = row.glyphs.front().section_index;
    row.rect = {{row.glyphs.front().pos.x, 0.0f}, {row.glyphs.back().max_x(), 0.0f}};
    return row;
}

class RowBreaker {
public:
    // With rounded output, half a point of overrun is allowed: a max_width of 100 accepts a right
    // edge at 100.5.
    RowBreaker(const LayoutJob& job, std::vector<Row>& rows, bool& elided)
        : job_(job), rows_(rows), elided_(elided),
          width_(job.wrap.max_width + (job.round_output_to_gui ? 0.5f : 0.0f)) {}

    // Adds at least one row if the row limit is not yet reached, which break_into_rows checks
    // before each call. A paragraph that fits gives up its glyphs to the row; one that must wrap
    // is copied piece by piece.
    void add(Paragraph& p) {
        if (p.glyphs.empty()) {
            Row row;
            row.section_index_at_start = p.section_index_at_start;
            // Without glyphs to measure, the row takes its height from the paragraph.
            row.rect = {{p.cursor_x, 0.0f}, {p.cursor_x, p.empty_paragraph_height}};
            rows_.push_back(std::move(row));
        } else if (!(p.glyphs.back().max_x() > width_)) {
            Row row;
            row.section_index_at_start = p.section_index_at_start;
            row.rect = {{p.glyphs.front().pos.x, 0.0f}, {p.glyphs.back().max_x(), 0.0f}};
            row.glyphs = std::move(p.glyphs);
            rows_.push_back(std::move(row));
        } else {
            wrap(p);
        }
    }

    float width() const { return width_; }

private:
    bool at_row_limit() const { return rows_.size() >= job_.wrap.max_rows; }

    // One pass over the glyphs, in the paragraph's own coordinates: s is the first glyph not yet
    // in a row, and r is the x subtracted from the glyphs of the current row.
    void wrap(const Paragraph& p) {
        const auto& glyphs = p.glyphs;
        const bool anywhere = job_.wrap.break_anywhere;
        std::size_t s = 0;
        float r = 0.0f;
        float d = glyphs.front().pos.x;
        Candidates candidates;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (at_row_limit()) {
                elided_ = true;
                return;
            }
            // With r = 40 and a width of 100, a glyph ending at 152 reaches 112 and calls for a
            // break. If there is no candidate at all, as for a single glyph wider than the row, it
            // is left to stick out.
            if (glyphs[i].max_x() - r > width_) {
                if (d > 0.0f && !candidates.has_good(anywhere)) {
                    Row empty;
                    empty.section_index_at_start = p.section_index_at_start;
                    empty.rect = {{d, 0.0f}, {d, 0.0f}};
                    rows_.push_back(std::move(empty));
                    r += d;
                    d = 0.0f;
                } else if (auto k = candidates.choose(anywhere)) {
                    rows_.push_back(row_of(glyphs.begin() + static_cast<std::ptrdiff_t>(s),
                                           glyphs.begin() + static_cast<std::ptrdiff_t>(*k + 1), r));
                    s = *k + 1;
                    // In range because glyph i is recorded only after this test, so k is at most i
                    // - 1 and k + 1 at most i.
                    r = glyphs[*k + 1].pos.x;
                    candidates.clear_up_to(*k);
                }
            }
            candidates.record(glyphs, i);
        }
        // The remaining glyphs form the last row; if the limit was reached by the final break,
        // they are dropped and the text counts as elided.
        if (s < glyphs.size()) {
            if (at_row_limit()) {
                elided_ = true;
                return;
            }
            rows_.push_back(row_of(glyphs.begin() + static_cast<std::ptrdiff_t>(s), glyphs.end(), r));
        }
    }

    const LayoutJob& job_;
    std::vector<Row>& rows_;
    bool& elided_;
    float width_;
};

// Kerning of (left char, right glyph) in the face that supplies the right one.
float kerning_before(font::Font& font, char32_t left, std::size_t right_face, std::uint16_t right_id) {
    // Without faces there is none to ask for a pair, so this must return before font.face is
    // called.
    if (font.face_count() == 0) return 0.0f;
    const std::uint16_t left_id = font.glyph_info(left).second.id;
    return font.face(right_face).pair_kerning(left_id, right_id);
}

// Swaps the character and its own metrics but leaves pos, section and line metrics alone; the
// caller has to correct x for the new kerning.
void set_glyph_to(Glyph& g, font::Font& font, char32_t c, std::pair<std::size_t, font::GlyphInfo> info) {
    g.chr = c;
    g.advance_width = info.second.advance_width;
    g.uv_rect = info.second.uv_rect;
    if (font.face_count() == 0) {
        g.font_impl_ascent = g.font_impl_height = 0.0f;
    } else {
        g.font_impl_ascent = font.face(info.first).ascent();
        g.font_impl_height = font.face(info.first).height_in_points();
    }
}

std::pair<std::size_t, font::GlyphInfo> info_of(font::Font& font, char32_t c) {
    return font.face_count() == 0 ? font.replacement_glyph() : font.glyph_info(c);
}

// Appends the overflow character, then, while the row is too wide, drops the last glyph and turns
// the one before it into the overflow character. At least one glyph remains, so a very narrow row
// may still exceed the width.
void place_overflow_character(fonts::FontsImpl& fonts, const LayoutJob& job, Row& row, char32_t overflow, float width) {
    const auto& sections = job.sections;
    Glyph g;
    if (!row.glyphs.empty()) {
        const Glyph& last = row.glyphs.back();
        const auto& section = sections[last.section_index];
        font::Font& font = fonts.font(section.format.font_id);
        const auto info = info_of(font, overflow);
        g.pos.x = last.max_x() + section.format.extra_letter_spacing +
                  kerning_before(font, last.chr, info.first, info.second.id);
        g.section_index = last.section_index;
    } else {
        g.pos.x = 0.0f;
        // An empty row has no last glyph to take the format from, so the section noted at the
        // row's start supplies it.
        g.section_index = row.section_index_at_start;
    }
    const auto& section = sections[g.section_index];
    font::Font& font = fonts.font(section.format.font_id);
    // Only x is settled at this stage; y holds no usable value yet.
    g.pos.y = std::numeric_limits<float>::quiet_NaN();
    g.line_height = section_line_height(fonts, section);
    g.font_ascent = font.ascent();
    g.font_height = font.row_height();
    set_glyph_to(g, font, overflow, info_of(font, overflow));
    row.glyphs.push_back(g);

    while (row.glyphs.back().max_x() - row.glyphs.front().pos.x > width && row.glyphs.size() > 1) {
        row.glyphs.pop_back();
        Glyph& last = row.glyphs.back();
        const auto& s = sections[last.section_index];
        font::Font& f = fonts.font(s.format.font_id);
        const auto info = info_of(f, overflow);
        if (row.glyphs.size() > 1) {
            const char32_t previous = row.glyphs[row.glyphs.size() - 2].chr;
            const auto old = info_of(f, last.chr);
            // The old character's kerning is taken out and the overflow character's put in; the
            // letter spacing cancels. If kerning was -0.5 and becomes 0.25, the glyph moves right
            // by 0.75.
            last.pos.x -= s.format.extra_letter_spacing + kerning_before(f, previous, old.first, old.second.id);
            last.pos.x += s.format.extra_letter_spacing + kerning_before(f, previous, info.first, info.second.id);
        }
        set_glyph_to(last, f, overflow, info);
    }
    // Glyphs were added and perhaps dropped, so the right edge set when the row was made no longer
    // holds.
    row.rect.max.x = row.glyphs.back().max_x();
}

}  // namespace

std::vector<Row> break_into_rows(fonts::FontsImpl& fonts, const LayoutJob& job, std::vector<Paragraph>& paragraphs,
                                 bool& elided) {
    std::vector<Row> rows;
    RowBreaker breaker(job, rows, elided);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // Reaching the limit with a paragraph still to come is an elision, even if the rows so far
        // were complete. A limit of 0 gives no rows and elided set.
        if (rows.size() >= job.wrap.max_rows) {
            elided = true;
            break;
        }
        breaker.add(paragraphs[i]);
        // Set on the paragraph's last row, and only if another paragraph follows; rows ended by
        // wrapping keep false, which the cursor conversions rely on to tell the two apart.
        if (!rows.empty()) rows.back().ends_with_newline = i + 1 != paragraphs.size();
    }
    // Runs after the loop because only then is it known which row is the last one kept.
    if (elided && !rows.empty() && job.wrap.overflow_character) {
        place_overflow_character(fonts, job, rows.back(), *job.wrap.overflow_character, breaker.width());
    }
    return rows;
}

}  // namespace ondrel::text::text_layout::detail
