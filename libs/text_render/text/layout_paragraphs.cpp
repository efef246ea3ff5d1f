// Stage 1 of the layout: sections walked character by character into glyphs
// with advances, kerning, subpixel pen positions, emoji placeholders and
// shaped complex-script runs, grouped into paragraphs.
#include <algorithm>
#include <cmath>

#include "text_render/text/emoji.hpp"
#include "text_render/text/layout_stages.hpp"
#include "text_render/text/unicode.hpp"
#include "util/utf8.hpp"

namespace ondrel::text::text_layout::detail {

namespace {

using font::Font;
using font::FontImpl;
using font::GlyphInfo;
using unicode::BidiClass;

bool in_complex_script_ranges(char32_t c) {
    return (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x0FFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0x1780 && c <= 0x17FF);
}

bool is_arabic_letter(char32_t c) { return c >= 0x0600 && unicode::bidi_class(c) == BidiClass::AL; }

// Wider than the test for starting a run: joiners and nonspacing marks may extend a run but cannot
// open one.
bool continues_run(char32_t c) {
    if (in_complex_script_ranges(c) || c == 0x200C || c == 0x200D) return true;
    const BidiClass cls = unicode::bidi_class(c);
    return cls == BidiClass::NSM || cls == BidiClass::AL;
}

// Everything a section's glyphs share.
struct SectionContext {
    // The section and the font are held by reference, so both must outlive the walk.
    const text_layout_types::LayoutSection& section;
    std::uint32_t index;
    Font& font;
    float line_height;
    float ppp;

    Glyph glyph(char32_t c) const {
        Glyph g;
        g.chr = c;
        // This stage sets only x. NaN keeps the unset y from passing as a real coordinate.
        g.pos = {0.0f, std::numeric_limits<float>::quiet_NaN()};
        g.line_height = line_height;
        g.font_ascent = font.ascent();
        g.font_height = font.row_height();
        g.section_index = index;
        return g;
    }
};

// Walks one section and appends to the last paragraph. Each character is tried as the start of a
// shaped run, then as a newline, then as part of an emoji, and last as an ordinary glyph.
class SectionWalker {
    static constexpr std::int32_t kNoGlyph = -1;

public:
    SectionWalker(const LayoutJob& job, SectionContext ctx, std::vector<Paragraph>& paragraphs)
        : job_(job), ctx_(ctx), paragraphs_(paragraphs) {}

    void run() {
        const auto& range = ctx_.section.byte_range;
        const std::string_view text = std::string_view(job_.text).substr(range.start, range.end - range.start);
        const auto& format = ctx_.section.format;
        // The cheap tests come first, so plain text never builds the code point list. UTF-8 lead
        // bytes above 0xE1 begin at U+2000, and continuation bytes stay below 0xC0, so they cannot
        // trigger the search.
        look_for_emoji_ = emoji::has_source() && format.font_id.size >= 6.0f && !format.color.is_transparent() &&
                          !text.empty() && std::ranges::any_of(text, [](char b) { return static_cast<std::uint8_t>(b) > 0xE1; });
        if (look_for_emoji_) code_points_ = unicode::code_points(text);
        emoji_advance_ = format.font_id.size * 1.15f + 2.0f;

        std::size_t char_index = 0;
        for (std::size_t pos = 0; pos < text.size(); ++char_index) {
            const std::size_t offset = pos;
            const char32_t c = util::utf8_next(text, pos);
            // Characters already covered by a shaped run are still decoded and counted, which
            // keeps char_index in step with code_points_.
            if (offset < shaped_end_) continue;
            treat(text, offset, char_index, c);
        }
    }

private:
    Paragraph& paragraph() { return paragraphs_.back(); }

    // The glyph's x must be set before this call, as the cursor moves past it here.
    void emit(Glyph g) {
        paragraph().cursor_x += g.advance_width;
        paragraph().glyphs.push_back(g);
    }

    void treat(std::string_view text, std::size_t offset, std::size_t char_index, char32_t c) {
        // While an emoji sequence is being consumed, its remaining characters must not start a
        // run, or the count of pending ones would go wrong.
        if (pending_emoji_ == 0 && starts_complex_run(c)) {
            if (shape_run(text, offset)) return;
        }
        if (c == U'\n' && job_.break_on_newline) {
            // The newline gets no glyph. The new paragraph starts at x 0 and takes this section's
            // line height, so it has a height even if it stays empty.
            paragraphs_.push_back({{}, 0.0f, ctx_.index, ctx_.line_height});
            return;
        }
        if (look_for_emoji_ && place_emoji(c, char_index)) return;
        emit_face_glyph(c);
    }

    bool starts_complex_run(char32_t c) const { return in_complex_script_ranges(c) || is_arabic_letter(c); }

    // Shapes the run starting at `offset`; false when the character is to be
    // treated as an ordinary one.
    bool shape_run(std::string_view text, std::size_t offset) {
        std::size_t pos = offset;
        const char32_t first = util::utf8_next(text, pos);
        // The first character picks the face for the whole run. The run ends at the first
        // character this face lacks, and that one goes through treat again.
        const auto face_index = ctx_.font.face_with_glyph(first);
        if (!face_index) return false;
        const FontImpl* face = &ctx_.font.face(*face_index);
        std::size_t end = pos;
        while (end < text.size()) {
            std::size_t next = end;
            const char32_t c = util::utf8_next(text, next);
            if (!continues_run(c) || !face->has_glyph(c)) break;
            end = next;
        }
        const std::string_view run = text.substr(offset, end - offset);
        auto clusters = face->shape(run);
        // Both failure exits come before any glyph is added, so the caller can lay out the same
        // character the ordinary way.
        if (!clusters) return false;

        const bool arabic = is_arabic_letter(first) && !in_complex_script_ranges(first);
        std::size_t covered = 0;
        for (const auto& cluster : *clusters) {
            // Cluster lengths are limited to what is left of the run: in a run of 10 bytes, two
            // clusters of 6 cover 6 and 4.
            const std::size_t len = std::min(cluster.text_len, run.size() - covered);
            const std::string_view cluster_text = run.substr(covered, len);
            covered += len;
            if (cluster_text.empty()) continue;
            const float pen = paragraph().cursor_x;
            std::size_t cpos = 0;
            bool first_char = true;
            while (cpos < cluster_text.size()) {
                Glyph g = ctx_.glyph(util::utf8_next(cluster_text, cpos));
                g.font_impl_ascent = face->ascent();
                g.font_impl_height = face->height_in_points();
                g.snap_pending = arabic ? 1 : 0;
                // Only the first character carries the cluster's picture and advance; the others
                // sit at its end. A cluster of three characters with advance 12 at pen 40 puts the
                // first near 40 and the other two at 52.
                if (first_char) {
                    g.advance_width = cluster.advance;
                    g.uv_rect = cluster.uv_rect;
                    // Arabic glyphs keep their exact position and are marked with snap_pending
                    // instead of being snapped here.
                    if (arabic) g.pos.x = pen;
                    else snap_to_subpixel(g, pen, ctx_.ppp);
                    first_char = false;
                } else {
                    g.pos.x = pen + cluster.advance;
                }
                paragraph().glyphs.push_back(g);
            }
            // The cursor moves once per cluster, from the unsnapped pen, so snapping errors do not
            // add up along the line.
            paragraph().cursor_x = pen + cluster.advance;
        }
        shaped_end_ = offset + run.size();
        // No kerning is applied between a run and the character after it.
        previous_glyph_id_ = kNoGlyph;
        return true;
    }

    bool place_emoji(char32_t c, std::size_t char_index) {
        float advance = 0.0f;
        if (pending_emoji_ > 0) {
            --pending_emoji_;
        } else if (auto n = emoji::emoji_len(code_points_, char_index)) {
            // The first code point takes the full advance and the rest take 0. For a sequence of
            // three at font size 20, the advances are 25, 0 and 0.
            pending_emoji_ = *n - 1;
            advance = emoji_advance_;
        } else {
            return false;
        }
        Glyph g = ctx_.glyph(c);
        // Emoji start on whole pixels, unlike text, which may start on thirds. The cursor itself
        // is not rounded.
        g.pos.x = round_to_pixel(paragraph().cursor_x, ctx_.ppp);
        g.advance_width = advance;
        g.font_impl_ascent = g.font_ascent;
        g.font_impl_height = g.font_height;
        emit(g);
        previous_glyph_id_ = kNoGlyph;
        return true;
    }

    void emit_face_glyph(char32_t c) {
        Font& font = ctx_.font;
        Glyph g = ctx_.glyph(c);
        GlyphInfo info;
        if (font.face_count() != 0) {
            const auto [face_index, glyph_info] = font.glyph_info(c);
            info = glyph_info;
            const FontImpl& face = font.face(face_index);
            // Kerning and letter spacing go in before the glyph is placed, and only between two
            // glyphs, so a section starts without them and none trails at its end.
            if (previous_glyph_id_ != kNoGlyph) {
                paragraph().cursor_x += face.pair_kerning(static_cast<std::uint16_t>(previous_glyph_id_), info.id);
                paragraph().cursor_x += ctx_.section.format.extra_letter_spacing;
            }
            g.font_impl_ascent = face.ascent();
            g.font_impl_height = face.height_in_points();
        } else {
            info = font.replacement_glyph().second;
        }
        previous_glyph_id_ = info.id;
        g.advance_width = info.advance_width;
        g.uv_rect = info.uv_rect;
        snap_to_subpixel(g, paragraph().cursor_x, ctx_.ppp);
        emit(g);
    }

    const LayoutJob& job_;
    SectionContext ctx_;
    std::vector<Paragraph>& paragraphs_;
    bool look_for_emoji_ = false;
    std::vector<char32_t> code_points_;
    float emoji_advance_ = 0.0f;
    std::size_t pending_emoji_ = 0;
    std::size_t shaped_end_ = 0;
    std::int32_t previous_glyph_id_ = kNoGlyph;  // none after a section start, placeholder or run
};

}  // namespace

// At 2 pixels per point, 3.3 becomes 6.6 pixels, rounds to 7 and returns as 3.5.
float round_to_pixel(float v, float ppp) { return std::round(v * ppp) / ppp; }

// Splits x into a whole pixel and a number of thirds. At 1 pixel per point, 10.4 gives pixel 10
// and one third, so the texture window moves left by 1; 10.9 rounds to three thirds and moves to
// pixel 11 with the window unchanged.
void snap_to_subpixel(Glyph& glyph, float x, float ppp) {
    const float p = x * ppp;
    const float f = std::floor(p);
    const float thirds = std::round((p - f) * 3.0f);
    // NaN is replaced and the range clamped before the cast, because converting an unrepresentable
    // float to an integer is undefined.
    const auto t = static_cast<std::uint32_t>(std::clamp(std::isnan(thirds) ? 0.0f : thirds, 0.0f, 65535.0f));
    if (t >= 3) {
        glyph.pos.x = (f + 1.0f) / ppp;
        return;
    }
    glyph.pos.x = f / ppp;
    auto& uv = glyph.uv_rect;
    // Both edges move together, so the width stays the same. The last test prevents the unsigned
    // left edge from wrapping below 0.
    if (t > 0 && !uv.is_nothing() && t <= uv.min[0]) {
        uv.min[0] = static_cast<std::uint16_t>(uv.min[0] - t);
        uv.max[0] = static_cast<std::uint16_t>(uv.max[0] - t);
    }
}

float section_line_height(fonts::FontsImpl& fonts, const text_layout_types::LayoutSection& section) {
    if (section.format.line_height) return *section.format.line_height;
    return fonts.font(section.format.font_id).row_height();
}

std::vector<Paragraph> layout_paragraphs(fonts::FontsImpl& fonts, const LayoutJob& job) {
    // Starts with one paragraph, so back() is valid throughout and a job without sections still
    // yields one.
    std::vector<Paragraph> paragraphs(1);
    for (std::size_t i = 0; i < job.sections.size(); ++i) {
        const auto& section = job.sections[i];
        Font& font = fonts.font(section.format.font_id);
        const float line_height = section.format.line_height.value_or(font.row_height());
        // This reference must not be used after run(), which may grow the vector and move its
        // elements.
        Paragraph& last = paragraphs.back();
        // While a paragraph has no glyphs, each new section replaces its height, so the last
        // section to reach it decides.
        if (last.glyphs.empty()) last.empty_paragraph_height = line_height;
        last.cursor_x += section.leading_space;
        SectionContext ctx{section, static_cast<std::uint32_t>(i), font, line_height, fonts.pixels_per_point()};
        // A fresh walker for each section resets the kerning partner, the emoji count and the
        // shaped range, while the cursor carries on in the shared paragraph.
        SectionWalker walker(job, ctx, paragraphs);
        walker.run();
    }
    return paragraphs;
}

}  // namespace ondrel::text::text_layout::detail
