/*
 * The tests follow a glyph from outline to line metrics: Collect gathers segments,
 * rasterize_segments turns them into coverage at three samples per pixel, write_coverage_image
 * places that in the atlas, and FontImpl offers the result with its advance. Font then chooses
 * among several faces. Most tests build a single face through the face helper, which gives each
 * one a fresh atlas, so a glyph's place or the room left does not depend on another test. Missing
 * or unusable input is expected to come back as an empty optional or an empty image.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text_render/tests/test_fonts.hpp"
#include "text_render/text/builtin_faces.hpp"
#include "text_render/text/gpos_kern.hpp"
#include "text_render/text/hinted.hpp"

namespace {

using namespace ondrel::text;
using font::FontImpl;
using hinted::Collect;
using hinted::GlyphCoverage;

// A view of the same bytes, not a copy, so the bytes must outlive whatever is built on it.
std::span<const std::uint8_t> bytes_of(std::span<const unsigned char> s) { return {s.data(), s.size()}; }

// Builds one face by itself, without a font set. The name matters beyond messages, because
// FontImpl decides from it whether the face holds icons.
std::shared_ptr<FontImpl> face(const std::string& name, std::span<const unsigned char> bytes, fonts::FontTweak tweak = {},
                               fonts::Coverage coverage = {}, bool hinting = true, float em_px = 14.0f) {
    auto atlas = std::make_shared<font::SharedAtlas>(1024, 32);
    auto parsed = *font_file::ParsedFace::parse_static(bytes_of(bytes), 0);
    // FontImpl takes the height from ascender to descender, while the tests think in em sizes. For
    // a face whose ascender and descender lie 1.2 em apart, an em of 14 pixels gives 16.8.
    const float scale_in_pixels = em_px * (parsed->ascender() - parsed->descender()) / parsed->units_per_em();
    std::optional<font::HintingSource> source;
    // The hinter works on the em size, so it gets em_px and not the height above, and the tweak's
    // scale has to be applied here by hand.
    if (hinting) source = font::HintingSource{bytes_of(bytes), 0, em_px * tweak.scale};
    return std::make_shared<FontImpl>(atlas, 1.0f, name, parsed, 0, scale_in_pixels, std::move(coverage), tweak, source);
}

TEST(Hinted, ClosesOpenContoursAndKeepsOverlapsUnclamped) {
    Collect collect;
    collect.x_scale = 3.0f;
    // Two overlapping squares, the second left open by the outline.
    for (float offset : {0.0f, 1.0f}) {
        // Neither square draws its last edge back to the start. Starting the second one has to
        // close the first, or the samples near its left edge would come out wrong.
        collect.move_to(offset, 0.0f);
        collect.line_to(offset + 4.0f, 0.0f);
        collect.line_to(offset + 4.0f, 4.0f);
        collect.line_to(offset, 4.0f);
    }
    collect.close();
    const auto coverage = hinted::rasterize_segments(collect.segments);
    ASSERT_TRUE(coverage);
    EXPECT_EQ(coverage->width, 15u);  // 5 pixels at three samples each
    EXPECT_EQ(coverage->height, 4u);
    EXPECT_EQ(coverage->left, 0);
    // Outline y points up and image rows run down, so the top of a shape reaching y = 4 is row -4.
    EXPECT_EQ(coverage->top, -4);
    // Row 2 of 15 samples. The first square covers samples 0 to 11 and the second 3 to 14, so
    // sample 7 lies in both and adds up to 2 instead of stopping at 1.
    EXPECT_NEAR(coverage->samples[2 * 15 + 1], 1.0f, 1e-4);   // only the first square
    EXPECT_NEAR(coverage->samples[2 * 15 + 7], 2.0f, 1e-4);   // both squares
    EXPECT_NEAR(coverage->samples[2 * 15 + 14], 1.0f, 1e-4);  // only the second
}

TEST(Hinted, RefusesEmptyAndOversizedOutlines) {
    EXPECT_FALSE(hinted::rasterize_segments({}));
    // A box one unit high, with its width as the only variable: 4096 is still accepted and 4097 is
    // refused.
    auto box = [](float width) {
        Collect c;
        c.move_to(0, 0);
        c.line_to(width, 0);
        c.line_to(width, 1);
        c.line_to(0, 1);
        c.close();
        return c.segments;
    };
    EXPECT_TRUE(hinted::rasterize_segments(box(4096.0f)));
    EXPECT_FALSE(hinted::rasterize_segments(box(4097.0f)));
}

TEST(Hinted, NeedsAFontProgramAndTrueTypeOutlines) {
    EXPECT_TRUE(hinted::Hinted::with_mode(bytes_of(builtin_faces::hack()), 0, 0, 14.0f));
    // Noto Sans Symbols 2 has no "fpgm": drawn unhinted.
    EXPECT_FALSE(hinted::Hinted::with_mode(bytes_of(builtin_faces::emoji_face()), 0, 0, 14.0f));
    // Bytes that are no font at all must give an empty result, not a crash.
    const std::vector<std::uint8_t> garbage(64, 7);
    EXPECT_FALSE(hinted::Hinted::with_mode(garbage, 0, 0, 14.0f));
    // A face of a collection with CFF outlines: no "glyf" in its own directory.
    EXPECT_FALSE(hinted::Hinted::with_mode(text_test::read_bytes(text_test::kNotoSansCjk), 2, 0, 14.0f));

    auto hack = *hinted::Hinted::with_mode(bytes_of(builtin_faces::hack()), 0, 0, 14.0f);
    auto parsed = *font_file::ParsedFace::parse_static(bytes_of(builtin_faces::hack()), 0);
    // A space has no outline, so there is no coverage to return.
    EXPECT_FALSE(hack->raster(parsed->glyph_index(U' '), 3.0f));
    const auto m = hack->raster(parsed->glyph_index(U'M'), 3.0f);
    ASSERT_TRUE(m);
    // An 'M' of a 14 px monospace face is about 7 pixels wide: ~21 samples.
    EXPECT_GE(m->width, 18u);
    EXPECT_LE(m->width, 27u);
}

TEST(GlyphImages, PlacesCoverageAtThreeTexelsPerPixel) {
    font::SharedAtlas atlas(1024, 32);
    // Twenty samples by two rows, all half covered, starting 7 samples right of the origin and 2
    // rows above the baseline.
    GlyphCoverage coverage{std::vector<float>(20 * 2, 0.5f), 20, 2, 7, -2};
    const auto uv = font::write_coverage_image(atlas, {{&coverage, {0, 0}}}, 1.0f, 0.0f, false);
    // px0 = ⌊5 ÷ 3⌋ = 1, px_end = ⌊33 ÷ 3⌋ = 11: 10 pixels, a 36-texel region at (0, 24).
    EXPECT_EQ(uv.min, (std::array<std::uint16_t, 2>{4, 24}));
    // Ten pixels of three texels each. The region is six texels wider than the part that gets
    // drawn, which is why uv.min starts at 4 and not at 0.
    EXPECT_EQ(uv.max[0] - uv.min[0], 30);
    EXPECT_FLOAT_EQ(uv.offset[0], 1.0f);
    EXPECT_FLOAT_EQ(uv.offset[1], -2.0f);
    EXPECT_FLOAT_EQ(uv.size[0], 10.0f);
    const auto& px = atlas.atlas.image().pixels;
    EXPECT_EQ(px[24 * 1024 + 7], 0);    // before the first sample
    // Half coverage is stored as 187 rather than 127: the value is not written linearly.
    EXPECT_EQ(px[24 * 1024 + 8], 187);  // sample 0 at x + 4 + (7 − 3)
    // The next region begins at 37, one texel after the 36 of the first, so neighbouring glyphs do
    // not touch.
    EXPECT_EQ(atlas.atlas.allocate(1, 1).first, 37u);  // region was 3 × 10 + 6 wide

    // C++ division rounds towards zero and would give -1 for -4 ÷ 3. Glyphs starting left of the
    // origin need the rounding down, or they would sit a pixel too far right.
    EXPECT_EQ(font::floor_div(-3, 3), -1);
    EXPECT_EQ(font::floor_div(-4, 3), -2);
    EXPECT_EQ(font::floor_div(5, 3), 1);
}

TEST(FontFace, SpecialCharactersFollowTheFaceRules) {
    auto ui = face("Ubuntu-Light", builtin_faces::ui_face());
    const auto space = ui->glyph_info(U' ');
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->uv_rect.is_nothing());
    EXPECT_FLOAT_EQ(ui->glyph_info(U'\t')->advance_width, space->advance_width * 4.0f);
    // A thin space is the smaller of half a space and a sixth of the line height.
    EXPECT_FLOAT_EQ(ui->glyph_info(U'\u2009')->advance_width,
                    std::min(space->advance_width * 0.5f, ui->height_in_points() / 6.0f));
    // These characters count as present and have an empty GlyphInfo, unlike the emoji below, which
    // gives no info at all. Callers can thus tell a character that draws nothing from one the face
    // lacks.
    for (char32_t invisible : {U'\u200B', U'\r', U'\uFEFF'}) {
        EXPECT_EQ(ui->glyph_info(invisible), font::GlyphInfo{});
        EXPECT_TRUE(ui->has_glyph(invisible));
    }
    EXPECT_FALSE(ui->glyph_info(U'\U0001F600'));
    EXPECT_FALSE(ui->has_glyph(U'\U0001F600'));
    const auto a = ui->glyph_info(U'a');
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->uv_rect.is_nothing());
    EXPECT_FALSE(a->uv_rect.grayscale_only);
}

TEST(FontFace, GlyphsTooLargeForTheAtlasDrawNothingButAdvance) {
    auto huge = face("Ubuntu-Light", builtin_faces::ui_face(), {}, {}, true, 3000.0f);
    const auto m = huge->glyph_info(U'M');
    ASSERT_TRUE(m);
    // The glyph exists but has no image. Its advance stays, so the text after it keeps its place.
    EXPECT_TRUE(m->uv_rect.is_nothing());
    EXPECT_GT(m->advance_width, 1000.0f);
    // Within the 1024-wide atlas a 300-pixel glyph still gets its image.
    EXPECT_FALSE(face("Ubuntu-Light", builtin_faces::ui_face(), {}, {}, true, 300.0f)->glyph_info(U'M')->uv_rect.is_nothing());
}

TEST(FontFace, CoverageFunctionsAndIconFaces) {
    // The face does have a Q. The coverage function hides it, both from has_glyph and from
    // glyph_info.
    auto letters_only = face("Letters", builtin_faces::ui_face(), {}, [](char32_t c) { return c >= U'a' && c <= U'z'; });
    EXPECT_TRUE(letters_only->has_glyph(U'q'));
    EXPECT_FALSE(letters_only->has_glyph(U'Q'));
    EXPECT_FALSE(letters_only->glyph_info(U'Q'));

    // The same bytes as the text face: the name alone makes it an icon face. The hinting source
    // passed in by the helper is dropped, and its glyphs are marked for grayscale.
    auto icons = face("UI Icons", builtin_faces::ui_face());
    EXPECT_TRUE(icons->is_icon_face());
    EXPECT_FALSE(icons->has_hinting_source());
    EXPECT_TRUE(icons->glyph_info(U'a')->uv_rect.grayscale_only);
    EXPECT_TRUE(face("SEGMDL2", builtin_faces::ui_face())->is_icon_face());
    EXPECT_FALSE(face("Ubuntu-Light", builtin_faces::ui_face())->is_icon_face());

    auto icon_font = face("emoji-icon-font", builtin_faces::ui_face());
    EXPECT_FALSE(icon_font->has_glyph(U'\uFF33'));
    EXPECT_FALSE(face("Ubuntu-Light", builtin_faces::ui_face())->has_glyph(U'\u534D'));
}

TEST(FontFace, TweakScaleShrinksGlyphsButKeepsMetrics) {
    auto plain = face("A", builtin_faces::ui_face());
    auto half = face("B", builtin_faces::ui_face(), {.scale = 0.5f});
    EXPECT_FLOAT_EQ(half->scale_in_pixels(), plain->scale_in_pixels() * 0.5f);
    // Line height and ascent ignore the tweak, so a face made smaller to match its neighbours does
    // not change the height of the row.
    EXPECT_FLOAT_EQ(half->height_in_points(), plain->height_in_points());
    EXPECT_FLOAT_EQ(half->ascent(), plain->ascent());
    EXPECT_FLOAT_EQ(half->glyph_info(U'a')->advance_width, plain->glyph_info(U'a')->advance_width * 0.5f);
    // The offset is a whole number, so that at one pixel per point it does not shift glyphs off
    // the pixel grid.
    EXPECT_EQ(half->y_offset_in_points(), std::round(half->y_offset_in_points()));
    EXPECT_LT(half->y_offset_in_points(), 0.0f);  // moved up towards the middle of the line
}

TEST(FontFace, KerningComesFromGposAndIsCached) {
    const auto ui_bytes = bytes_of(builtin_faces::ui_face());
    auto parsed = *font_file::ParsedFace::parse_static(ui_bytes, 0);
    const auto A = parsed->glyph_index(U'A'), V = parsed->glyph_index(U'V');
    EXPECT_EQ(font::gpos_kern(ui_bytes, A, V), std::optional<std::int16_t>(-40));
    // Zero and empty mean different things: zero says the font has a kern feature but nothing for
    // this pair, while an empty result, as for Hack, says there is no such feature to read.
    EXPECT_EQ(font::gpos_kern(ui_bytes, A, A), std::optional<std::int16_t>(0));  // a kern feature without this pair
    auto hack = *font_file::ParsedFace::parse_static(bytes_of(builtin_faces::hack()), 0);
    EXPECT_FALSE(font::gpos_kern(bytes_of(builtin_faces::hack()), hack->glyph_index(U'A'), hack->glyph_index(U'V')));
    // Only the first 300 bytes are kept, so tables the directory points to lie past the end. The
    // lookup must notice this and give nothing.
    const std::vector<std::uint8_t> truncated(ui_bytes.begin(), ui_bytes.begin() + 300);
    EXPECT_FALSE(font::gpos_kern(truncated, A, V));

    auto ui = face("Ubuntu-Light", builtin_faces::ui_face());
    // −40 units of a 1000-unit em at 14 px.
    EXPECT_NEAR(ui->pair_kerning(A, V), -40.0f * 14.0f / 1000.0f, 1e-4);
}

TEST(Font, PicksTheFirstSupplyingFaceOrTheReplacement) {
    auto fonts = text_test::make_fonts();
    auto& font = fonts->font({14.0f, fonts::FontFamily::proportional()});
    // The first value of the pair is the index of the face that supplied the glyph. Faces are
    // asked in family order, so 0 is the main text face.
    EXPECT_EQ(font.glyph_info(U'a').first, 0u);
    EXPECT_EQ(font.glyph_info(U'\u2654').first, 1u);  // a chess king: only in the symbols face
    const auto replacement = font.replacement_glyph();
    EXPECT_EQ(font.glyph_info(U'\U000E0100'), replacement);  // a variation selector no face has
    EXPECT_FLOAT_EQ(font.row_height(), font.face(0).height_in_points());

    // A font without faces still answers with zeros. The face index 0 it returns names no face, so
    // it must not be passed to face().
    font::Font empty({});
    EXPECT_FLOAT_EQ(empty.row_height(), 0.0f);
    EXPECT_EQ(empty.glyph_info(U'x'), (std::pair<std::size_t, font::GlyphInfo>{0, {}}));
}

}  // namespace
