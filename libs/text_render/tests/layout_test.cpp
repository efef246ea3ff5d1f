/*
 * Checks text layout from single glyph positions up to the finished row meshes. Most tests build a
 * job, run it through the full layout and then read rows, glyphs or vertices from the resulting
 * galley. Wrap widths are measured rather than typed in: a text is first laid out without a limit,
 * and the end of a chosen glyph becomes the width of the second run. That keeps the line-breaking
 * and elision cases free of exact font metrics, provided both runs use the same font and font set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text_render/tests/test_fonts.hpp"
#include "text_render/text/layout_stages.hpp"
#include "text_render/text/unicode.hpp"
#include "util/utf8.hpp"

namespace {

using namespace ondrel::text;
using namespace ondrel::text::text_layout_types;
using ondrel::Color32;

// As a wrap width this means no wrapping, so rows then end only at newlines.
constexpr float kInf = std::numeric_limits<float>::infinity();
const FontId kMono{10.0f, fonts::FontFamily::monospace()};
const FontId kProp{14.0f, fonts::FontFamily::proportional()};

// One font set with the Arabic, Hebrew and CJK fallbacks for the whole suite.
fonts::FontsImpl& shared_fonts() {
    // Built on the first call and kept for the rest of the process, since the fallback faces are
    // read from disk. Tests that need another pixel density have to pass their own font set to
    // lay_out.
    static auto fonts = text_test::make_fonts(1.0f, true);
    return *fonts;
}

std::string row_text(const Row& row) {
    std::string out;
    // Glyphs are joined in logical order, not in screen order. A newline that ended the row is not
    // among them, so an empty line gives an empty string.
    for (const auto& g : row.glyphs) util::utf8_append(out, g.chr);
    return out;
}

std::vector<std::string> row_texts(const Galley& galley) {
    std::vector<std::string> out;
    for (const auto& row : galley.rows) out.push_back(row_text(row));
    return out;
}

// The job is taken by value and then moved into shared const ownership. A caller that passes a
// named job keeps its own copy and can still change it, or read its wrap width, afterwards.
Galley lay_out(LayoutJob job, fonts::FontsImpl& fonts = shared_fonts()) {
    return text_layout::layout(fonts, std::make_shared<const LayoutJob>(std::move(job)));
}

LayoutJob job_of(std::string text, FontId font, float wrap_width) {
    auto job = LayoutJob::simple(std::move(text), std::move(font), Color32::white(), wrap_width);
    // Rounding would move the row sizes away from the measured widths that the tests compare them
    // with.
    job.round_output_to_gui = false;
    return job;
}

// The wrap width at which glyphs 0..=last fit and glyph last + 1 does not.
float width_fitting_through(const std::string& text, FontId font, std::size_t last) {
    // The index counts glyphs of the first row, so a newline before it would make at() throw. The
    // extra 0.1 keeps float error from pushing the chosen glyph over the limit while staying well
    // below the next glyph's advance.
    const auto galley = lay_out(job_of(text, std::move(font), kInf));
    return galley.rows.at(0).glyphs.at(last).max_x() + 0.1f;
}

TEST(Layout, SnapsPenPositionsToThirdsOfAPixel) {
    struct Case {
        float x, ppp;
        // Left edge of the glyph's texture window before snapping. Position and window work as a
        // pair: the position lands on a whole pixel and the window carries the remaining thirds.
        // For 10.4 the fraction 0.4 is nearest to one third, so x becomes 10 and u goes from 5 to
        // 4.
        std::uint16_t u_min;
        float want_x;
        std::uint16_t want_u;
    };
    const Case cases[] = {
        {10.4f, 1.0f, 5, 10.0f, 4},  // t = 1: window one texel left
        {10.6f, 1.0f, 5, 10.0f, 3},  // t = 2
        {10.9f, 1.0f, 5, 11.0f, 5},  // t = 3: next pixel, unchanged
        {10.4f, 1.0f, 0, 10.0f, 0},  // window at u = 0 cannot move: fraction dropped
        {10.0f, 1.0f, 5, 10.0f, 5},  // t = 0
        {5.2f, 2.0f, 5, 5.0f, 4},    // 10.4 pixels at two pixels per point
    };
    for (const auto& c : cases) {
        text_layout_types::Glyph g;
        g.uv_rect.min = {c.u_min, 30};
        g.uv_rect.max = {static_cast<std::uint16_t>(c.u_min + 12), 40};
        text_layout::detail::snap_to_subpixel(g, c.x, c.ppp);
        EXPECT_FLOAT_EQ(g.pos.x, c.want_x) << c.x;
        EXPECT_EQ(g.uv_rect.min[0], c.want_u) << c.x;
        // Both edges have to shift together; moving only one would stretch the glyph.
        EXPECT_EQ(g.uv_rect.max[0] - g.uv_rect.min[0], 12) << c.x;
    }
}

TEST(Layout, ParagraphsKerningAndLetterSpacing) {
    auto three = lay_out(job_of("a\n\nb", kProp, kInf));
    EXPECT_EQ(row_texts(three), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(three.rows[1].ends_with_newline);
    EXPECT_FALSE(three.rows[2].ends_with_newline);
    EXPECT_GT(three.rows[1].rect.height(), 10.0f);  // an empty line keeps its line height

    auto joined = job_of("a\n\nb", kProp, kInf);
    joined.break_on_newline = false;
    // With newline breaking off, both newline characters stay in the row as glyphs: a, two
    // newlines, b.
    EXPECT_EQ(lay_out(joined).rows.at(0).glyphs.size(), 4u);

    // "AV" is kerned in the proportional face.
    const auto av = lay_out(job_of("AV", kProp, kInf)).rows[0].glyphs;
    // The advance of "A" does not include the kerning, so a pulled-in "V" starts before the point
    // where that advance ends.
    EXPECT_LT(av[1].pos.x, av[0].advance_width);

    // Letter spacing between glyphs of a section, never before its first glyph;
    // a leading space moves the second section.
    LayoutJob job;
    job.round_output_to_gui = false;
    auto spaced = TextFormat::simple(kMono, Color32::white());
    spaced.extra_letter_spacing = 3.0f;
    job.append("ab", 0.0f, spaced);
    job.append("c", 10.0f, TextFormat::simple(kMono, Color32::white()));
    const auto glyphs = lay_out(job).rows.at(0).glyphs;
    const float advance = glyphs[0].advance_width;
    EXPECT_FLOAT_EQ(glyphs[0].pos.x, 0.0f);
    EXPECT_NEAR(glyphs[1].pos.x, advance + 3.0f, 0.34f);
    // Two advances, one gap of 3 between "a" and "b", and the leading space of 10. A second gap
    // after "b" would put "c" 3 points too far right.
    EXPECT_NEAR(glyphs[2].pos.x, 2 * advance + 3.0f + 10.0f, 0.34f);
}

TEST(Layout, MaxRowsZeroLaysOutNothing) {
    auto job = job_of("anything", kProp, kInf);
    job.wrap.max_rows = 0;
    const auto galley = lay_out(job);
    EXPECT_TRUE(galley.rows.empty());
    // Text was dropped, so the galley counts as elided even though there is no row to carry an
    // overflow character.
    EXPECT_TRUE(galley.elided);
    EXPECT_EQ(galley.num_vertices, 0u);
}

TEST(LineBreaking, ChoosesTheBreakByCharacterClass) {
    struct Case {
        std::string text;
        // In "ab cd-ef" index 6 is the "e", so the dash at index 5 fits as well and the break has
        // a real choice between space and dash.
        std::size_t fits_through;  // glyphs 0..=this fit on the first row
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"ab cd-ef", 6, {"ab ", "cd-ef"}},                      // the space wins over the later dash
        {"abcd-ef", 5, {"abcd-", "ef"}},                        // a dash when nothing better exists
        {"日本。", 1, {"日", "本。"}},                            // no CJK break before "。"
        {"日ぁ", 0, {"日", "ぁ"}},                              // before-CJK still breaks before small kana
        {"ab 日本x", 3, {"ab 日", "本x"}},                      // the later CJK break beats the space
        {"ab cd\u00A0ef", 6, {"ab ", "cd\u00A0ef"}},            // no break at U+00A0
        {"ab cd\u202Fef", 6, {"ab cd\u202F", "ef"}},            // U+202F breaks
    };
    for (const auto& c : cases) {
        const FontId font = c.text.find("日") != std::string::npos ? kProp : kMono;
        // Measured with the same font that lays out the case; a width taken from the other font
        // would cut at a different glyph.
        const float width = width_fitting_through(c.text, font, c.fits_through);
        EXPECT_EQ(row_texts(lay_out(job_of(c.text, font, width))), c.rows) << c.text;
    }

    auto anywhere = job_of("ab cd", kMono, width_fitting_through("ab cd", kMono, 3));
    // Index 3 is the "c", so the row is filled up to it and the earlier space is ignored.
    anywhere.wrap.break_anywhere = true;
    EXPECT_EQ(row_texts(lay_out(anywhere)), (std::vector<std::string>{"ab c", "d"}));

    // Continuation rows start at x 0.
    const auto wrapped = lay_out(job_of("ab cd-ef", kMono, width_fitting_through("ab cd-ef", kMono, 6)));
    EXPECT_FLOAT_EQ(wrapped.rows[1].glyphs[0].pos.x, 0.0f);
}

TEST(LineBreaking, IndentedParagraphThatCannotBreakStartsOnTheNextRow) {
    LayoutJob job;
    job.round_output_to_gui = false;
    job.append("abcdef", 20.0f, TextFormat::simple(kMono, Color32::white()));
    // The word ends about 5 points inside the limit at x 0, but with the indent of 20 it ends
    // about 15 points beyond it. Having no break inside, it moves down whole, leaves an empty
    // first row and loses the indent.
    job.wrap.max_width = width_fitting_through("abcdef", kMono, 5) + 5.0f;  // fits only without the indent
    const auto galley = lay_out(job);
    ASSERT_EQ(galley.rows.size(), 2u);
    EXPECT_TRUE(galley.rows[0].glyphs.empty());
    EXPECT_EQ(row_text(galley.rows[1]), "abcdef");
    EXPECT_FLOAT_EQ(galley.rows[1].glyphs[0].pos.x, 0.0f);
}

TEST(Elision, LastRowEndsInTheOverflowCharacter) {
    // "abcd" fits, yet the "d" has to give way so that the overflow character also stays within
    // the width.
    auto job = job_of("abcdef\nxyz", kMono, width_fitting_through("abcdef", kMono, 3));
    job.wrap.max_rows = 1;
    const auto galley = lay_out(job);
    EXPECT_TRUE(galley.elided);
    EXPECT_EQ(row_texts(galley), (std::vector<std::string>{"abc\u2026"}));
    EXPECT_LE(galley.rows[0].rect.max.x, job.wrap.max_width);

    // Nothing is too wide here. The row limit alone causes the elision, so no letter is removed.
    auto two_lines = job_of("ab\ncd", kMono, kInf);
    two_lines.wrap.max_rows = 1;
    EXPECT_EQ(row_texts(lay_out(two_lines)), (std::vector<std::string>{"ab\u2026"}));

    // The width is too small for any letter, and the overflow character is still kept as the only
    // glyph.
    auto one_glyph = job_of("abc", kMono, 1.0f);
    one_glyph.wrap.max_rows = 1;
    one_glyph.wrap.break_anywhere = true;
    EXPECT_EQ(row_texts(lay_out(one_glyph)), (std::vector<std::string>{"\u2026"}));

    // The only permitted row is an empty paragraph, with no glyph to replace or to take a position
    // from, so the overflow character starts at x 0.
    auto empty_last = job_of("\nab", kMono, kInf);
    empty_last.wrap.max_rows = 1;
    const auto empty = lay_out(empty_last);
    EXPECT_EQ(row_texts(empty), (std::vector<std::string>{"\u2026"}));
    EXPECT_FLOAT_EQ(empty.rows[0].glyphs[0].pos.x, 0.0f);
}

// Glyphs stay in logical order while their positions are reordered: 0 to 2 are "ab" and a space, 3
// to 6 the Hebrew letters, 7 to 9 a space and "cd".
TEST(Bidi, HebrewWordInsideEnglishRunsRightToLeft) {
    const auto galley = lay_out(job_of("ab שלום cd", kProp, kInf));
    ASSERT_EQ(galley.rows.size(), 1u);
    const auto& g = galley.rows[0].glyphs;
    ASSERT_EQ(g.size(), 10u);
    for (std::size_t i = 3; i <= 6; ++i) EXPECT_EQ(g[i].bidi_level, 1) << i;
    EXPECT_EQ(g[0].bidi_level, 0);
    EXPECT_EQ(g[8].bidi_level, 0);
    // Logical order runs right to left on screen, between the English words.
    for (std::size_t i = 3; i < 6; ++i) EXPECT_GT(g[i].pos.x, g[i + 1].pos.x) << i;
    // The last Hebrew letter is the leftmost, so it borders the first space, and the first letter
    // borders the second one. Half a point of slack allows for snapping.
    EXPECT_GE(g[6].pos.x, g[2].max_x() - 0.5f);
    EXPECT_LE(g[3].max_x(), g[7].pos.x + 0.5f);
    // English keeps its stage-1 spacing (kerning and snapping included).
    const auto plain = lay_out(job_of("ab", kProp, kInf)).rows[0].glyphs;
    EXPECT_FLOAT_EQ(g[1].pos.x - g[0].pos.x, plain[1].pos.x - plain[0].pos.x);
    EXPECT_TRUE(galley.rows[0].has_rtl());
}

TEST(Bidi, ArabicClustersAreShapedAndSnappedWhenReordered) {
    const auto galley = lay_out(job_of("مرحبا ", kProp, kInf));
    const auto& g = galley.rows.at(0).glyphs;
    ASSERT_EQ(g.size(), 6u);
    // Reordering moves glyphs after their first placement, so a flag still set here would mean a
    // position that was never snapped.
    for (const auto& glyph : g) EXPECT_EQ(glyph.snap_pending, 0);
    EXPECT_EQ(g[5].bidi_level, 0);  // trailing space at the paragraph level…
    EXPECT_GT(g[5].pos.x, g[0].pos.x);  // …placed at the right end
    EXPECT_GT(g[0].pos.x, g[4].pos.x);  // first letter rightmost

    const auto latin_only = lay_out(job_of("\u202Aabc", kProp, kInf));  // an LRE alone changes nothing
    for (const auto& glyph : latin_only.rows[0].glyphs) EXPECT_EQ(glyph.bidi_level, 0);
    const auto rlm = lay_out(job_of("a\u200F", kProp, kInf));  // an RLM does take part
    EXPECT_EQ(rlm.rows[0].glyphs[1].bidi_level, 1);
}

TEST(Alignment, JustifiedRowsFillTheWrapWidth) {
    auto job = job_of("alpha beta gamma delta epsilon zeta eta theta iota kappa", kProp, 150.0f);
    job.justify = true;
    const auto galley = lay_out(job);
    ASSERT_GE(galley.rows.size(), 3u);
    for (std::size_t r = 0; r + 1 < galley.rows.size(); ++r) {
        const auto& row = galley.rows[r];
        const auto& glyphs = row.glyphs;
        // Trailing white space may hang past the edge, so the last visible glyph is the one that
        // must reach the wrap width.
        std::size_t last = glyphs.size() - 1;
        while (util::is_white_space(glyphs[last].chr)) --last;
        EXPECT_FLOAT_EQ(glyphs.front().pos.x, 0.0f) << r;
        EXPECT_NEAR(glyphs[last].max_x(), 150.0f, 1.0f) << r;
        EXPECT_FLOAT_EQ(row.rect.max.x, 150.0f) << r;
    }
    const auto& last_row = galley.rows.back();
    EXPECT_LT(last_row.glyphs.back().max_x(), 140.0f);  // the last row is not stretched

    auto centred = job_of("centre", kMono, kInf);
    // Centring is around x 0, not inside the wrap width, which is infinite here. The row's left
    // and right edges are therefore mirror images.
    centred.halign = 1;
    const auto c = lay_out(centred);
    EXPECT_NEAR(c.rows[0].rect.min.x, -c.rows[0].rect.max.x, 1e-4);
    EXPECT_NEAR(c.rows[0].glyphs[0].pos.x, std::round(c.rows[0].rect.min.x), 1e-4);
}

TEST(Alignment, RowHeightsBaselinesAndRounding) {
    LayoutJob job;
    auto small = TextFormat::simple(kMono, Color32::white());
    small.line_height = 20.0f;
    auto big = TextFormat::simple(kMono, Color32::white());
    big.line_height = 30.0f;
    job.append("a", 0.0f, small);
    job.append("b", 0.0f, big);
    job.append("\nc", 0.0f, small);
    job.first_row_min_height = 35.0f;
    const auto galley = lay_out(job);
    ASSERT_EQ(galley.rows.size(), 2u);
    // The tallest section asks for 30, and the minimum raises that to 35. The second row keeps its
    // 20 because the minimum applies to the first row only.
    EXPECT_FLOAT_EQ(galley.rows[0].rect.height(), 35.0f);
    EXPECT_FLOAT_EQ(galley.rows[1].rect.height(), 20.0f);
    // Bottom-aligned: the 20-point text sits 10 points lower than the 30-point text.
    EXPECT_FLOAT_EQ(galley.rows[0].glyphs[0].pos.y - galley.rows[0].glyphs[1].pos.y, 10.0f);

    auto rounded = job_of("abcdefghijklmnop", kMono, 99.0f);
    rounded.round_output_to_gui = true;
    // Rounding the size must not carry it past the wrap width the caller asked for.
    EXPECT_LE(lay_out(rounded).rect.max.x, 99.0f);
}

TEST(Decorations, UnderlineSitsBelowTheBaselineOnAPixelCentre) {
    fonts::FontsImpl fonts(2.0f, 4096, fonts::FontDefinitions::builtin());
    LayoutJob job;
    auto format = TextFormat::simple(kProp, Color32::white());
    format.underline = {1.0f, Color32::from_rgb(255, 0, 0)};
    job.append("word", 0.0f, format);
    const auto galley = lay_out(job, fonts);
    const auto& row = galley.rows.at(0);
    const auto& glyph = row.glyphs[0];
    const auto& mesh = row.visuals.mesh;
    // Row vertices are ordered as backgrounds, glyph quads, then lines, so whatever follows the
    // glyph range belongs to the underline.
    ASSERT_GT(mesh.vertices.size(), row.visuals.glyph_vertex_range[1]);
    float min_y = kInf, max_y = -kInf, min_x = kInf, max_x = -kInf;
    for (std::size_t i = row.visuals.glyph_vertex_range[1]; i < mesh.vertices.size(); ++i) {
        const auto& v = mesh.vertices[i];
        min_y = std::min(min_y, v.pos.y), max_y = std::max(max_y, v.pos.y);
        min_x = std::min(min_x, v.pos.x), max_x = std::max(max_x, v.pos.x);
    }
    const float below = std::max(0.07f * glyph.font_height, 1.0f);
    // At two pixels per point, a line wanted at 12.2 is at pixel 24.4; the nearest centre is 24.5,
    // which gives 12.25 points.
    const float expected = (std::round((glyph.pos.y + below) * 2.0f - 0.5f) + 0.5f) / 2.0f;
    EXPECT_FLOAT_EQ((min_y + max_y) * 0.5f, expected);
    EXPECT_FLOAT_EQ(expected * 2.0f - std::floor(expected * 2.0f), 0.5f);  // a pixel centre
    // One line under the whole word.
    EXPECT_EQ(mesh.vertices.size() - row.visuals.glyph_vertex_range[1], 8u);
    EXPECT_FLOAT_EQ(min_x, row.glyphs.front().pos.x);
    EXPECT_FLOAT_EQ(max_x, row.glyphs.back().max_x());
}

TEST(Decorations, BackgroundsMergeAndGlyphQuadsComeAfterThem) {
    LayoutJob job;
    auto format = TextFormat::simple(kMono, Color32::white());
    format.background = Color32::from_rgb(0, 0, 255);
    job.append("ab", 0.0f, format);
    auto italic = TextFormat::simple(kMono, Color32::white());
    italic.italics = true;
    job.append("c", 0.0f, italic);
    const auto galley = lay_out(job);
    const auto& visuals = galley.rows.at(0).visuals;
    // Four vertices and six indices make one rectangle. Separate ones for "a" and "b" would give 8
    // and 12.
    EXPECT_EQ(visuals.glyph_vertex_range[0], 4u);  // one merged background rectangle
    EXPECT_EQ(visuals.glyph_index_start, 6u);
    const auto& bg = visuals.mesh.vertices;
    // The background reaches one point beyond the text on both sides.
    EXPECT_FLOAT_EQ(bg[0].pos.x, -1.0f);
    EXPECT_FLOAT_EQ(bg[1].pos.x, galley.rows[0].glyphs[1].max_x() + 1.0f);
    // The italic quad leans right by a quarter of its height at the top.
    const auto* quad = &bg[visuals.glyph_vertex_range[1] - 4];
    // This is the quad of "c", the last glyph. Corner 0 is at the top and corner 2 below it, so a
    // quad 8 points high leans by 2.
    EXPECT_FLOAT_EQ(quad[0].pos.x - quad[2].pos.x, 0.25f * (quad[2].pos.y - quad[0].pos.y));

    const auto plain = lay_out(job_of("plain", kMono, kInf));
    EXPECT_EQ(plain.rows[0].visuals.glyph_index_start, 0u);
    EXPECT_EQ(plain.rows[0].visuals.glyph_vertex_range[0], 0u);
}

}  // namespace
