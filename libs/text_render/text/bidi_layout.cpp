// Stages 2 and 4 of the layout: embedding levels for paragraphs with
// right-to-left text, and rows holding such text placed in visual order.
#include <algorithm>
#include <cmath>

#include "text_render/text/layout_stages.hpp"
#include "text_render/text/unicode.hpp"
#include "util/utf8.hpp"

namespace ondrel::text::text_layout::detail {

namespace {

bool triggers_bidi(char32_t c) {
    // No character below the Hebrew block is right-to-left, so Latin text skips the class lookup.
    if (c < 0x0590) return false;
    using unicode::BidiClass;
    const BidiClass cls = unicode::bidi_class(c);
    return cls == BidiClass::AL || cls == BidiClass::R || cls == BidiClass::RLE || cls == BidiClass::RLI ||
           cls == BidiClass::RLO;
}

}  // namespace

void assign_bidi_levels(std::vector<Paragraph>& paragraphs) {
    for (auto& p : paragraphs) {
        // A paragraph without such a character keeps the levels its glyphs already have.
        if (std::ranges::none_of(p.glyphs, [](const Glyph& g) { return triggers_bidi(g.chr); })) continue;
        std::vector<char32_t> chars;
        chars.reserve(p.glyphs.size());
        for (const auto& g : p.glyphs) chars.push_back(g.chr);
        const auto levels = unicode::bidi_levels(chars);
        for (std::size_t i = 0; i < p.glyphs.size(); ++i) p.glyphs[i].bidi_level = levels[i];
    }
}

// Moves glyphs by x alone; the vector stays in logical order, so indices into it remain valid.
void reorder_row(Row& row, float ppp) {
    if (!row.has_rtl()) return;
    auto& glyphs = row.glyphs;
    for (auto it = glyphs.rbegin(); it != glyphs.rend() && util::is_white_space(it->chr); ++it) {
        it->bidi_level = 0;  // rule L1: trailing white space takes the paragraph level
    }
    std::vector<std::uint8_t> levels;
    levels.reserve(glyphs.size());
    for (const auto& g : glyphs) levels.push_back(g.bidi_level >= 127 ? 0 : g.bidi_level);
    const auto order = unicode::visual_order(levels);
    // Copied first, because the loop below overwrites positions that later steps still need.
    std::vector<float> old_x;
    old_x.reserve(glyphs.size());
    for (const auto& g : glyphs) old_x.push_back(g.pos.x);

    float pen = row.rect.min.x;
    for (std::size_t v = 0; v < order.size(); ++v) {
        Glyph& g = glyphs[order[v]];
        const std::size_t logical = order[v];
        float step = g.advance_width;
        // Left-to-right neighbours that stay neighbours keep their old distance, including any
        // spacing beyond the advance. In the order 0 1 4 3 2, glyph 0 steps by its old distance to
        // 1, while 1 steps by its advance because 4 follows.
        if ((g.bidi_level & 1) == 0 && v + 1 < order.size() && order[v + 1] == logical + 1) {
            step = old_x[logical + 1] - old_x[logical];
        }
        if (g.snap_pending) {
            snap_to_subpixel(g, pen, ppp);
            g.snap_pending = 0;
        } else {
            g.pos.x = round_to_pixel(pen, ppp);
        }
        // The pen itself is never rounded, so rounding errors do not add up along the row.
        pen += step;
    }
    float max_x = row.rect.min.x;
    for (const auto& g : glyphs) {
        const float right = g.max_x();
        // One NaN edge must not spoil the row's width.
        if (!std::isnan(right)) max_x = std::max(max_x, right);
    }
    row.rect.max.x = max_x;
}

}  // namespace ondrel::text::text_layout::detail
