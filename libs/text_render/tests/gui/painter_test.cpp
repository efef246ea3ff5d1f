#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "text_render/gl/antialiasing.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/paint/texture_atlas.hpp"
#include "text_render/tests/gui/gl_context.hpp"

namespace {

using namespace ondrel_gl::painter;
using ondrel::Color32;
using ondrel::TextureId;
using ondrel::image::FontImage;
using ondrel::image::ImageDelta;

constexpr std::size_t kAtlasW = 1024, kAtlasH = 32;

// An atlas whose only glyph texel is one full texel at (kTexelX, 24).
constexpr std::size_t kTexelX = 100;

ImageDelta lone_texel_atlas() {
    ondrel::texture_atlas::TextureAtlas atlas(kAtlasW, kAtlasH);
    atlas.set_texel(kTexelX, 24, 255);
    return *atlas.take_delta();
}

// A one-pixel quad at (10, 10) sampling three texels centred on the full one,
// so the shader's subpixel step is one texel.
ondrel::ClippedPrimitive texel_quad(float u_offset = 0.0f) {
    ondrel::mesh::Mesh mesh;
    const float u0 = static_cast<float>(kTexelX - 1) / kAtlasW + u_offset;
    const float u1 = static_cast<float>(kTexelX + 2) / kAtlasW + u_offset;
    mesh.add_rect_with_uv({{10, 10}, {11, 11}}, {{u0, 24.0f / kAtlasH}, {u1, 25.0f / kAtlasH}}, Color32::white());
    return {{{0, 0}, {64, 64}}, std::move(mesh)};
}

std::array<float, 3> coverage_at(const ondrel::image::ColorImage& image, std::size_t x, std::size_t y) {
    const auto p = image.pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = Painter::create("", std::nullopt, false);
        ASSERT_TRUE(created) << created.error();
        painter_ = std::move(*created);
        ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
        TEXT_LCD = 1;
    }
    void TearDown() override {
        if (painter_) painter_->destroy();
    }

    ondrel::image::ColorImage paint(const std::vector<ondrel::ClippedPrimitive>& primitives) {
        painter_->clear(gl_.size(), {0, 0, 0, 1});
        EXPECT_TRUE(painter_->paint_primitives(gl_.size(), 1.0f, primitives));
        return painter_->read_screen_rgba(gl_.size());
    }

    text_test::GlContext gl_{64, 64};
    std::unique_ptr<Painter> painter_;
};

TEST_F(PainterTest, LoneFullTexelThroughTheLcdFilter) {
    ASSERT_TRUE(painter_->dual_source());
    EXPECT_EQ(painter_->font_texture_size(), (std::array<std::uint32_t, 2>{kAtlasW, kAtlasH}));
    const auto lcd = coverage_at(paint({texel_quad()}), 10, 10);
    EXPECT_NEAR(lcd[0], 0.435f, 0.01f);
    EXPECT_NEAR(lcd[1], 0.891f, 0.01f);
    EXPECT_NEAR(lcd[2], 0.435f, 0.01f);

    // A mask glyph (u ≥ 2) keeps the filtered coverage: no final exponent.
    const auto mask = coverage_at(paint({texel_quad(2.0f)}), 10, 10);
    EXPECT_NEAR(mask[0], 0.125f, 0.01f);
    EXPECT_NEAR(mask[1], 0.75f, 0.01f);
}

TEST_F(PainterTest, GreyscaleCallbackTurnsTextGreyForTheRestOfTheFrame) {
    const auto to_grey = ondrel_gl::make_paint_callback(
        {{0, 0}, {64, 64}}, [](const ondrel::PaintCallbackInfo&, Painter&) { TEXT_GRAY = true; });
    const auto grey = coverage_at(paint({{{{0, 0}, {64, 64}}, to_grey}, texel_quad()}), 10, 10);
    const float third = std::pow(1.0f / 3.0f, 0.4f);
    for (float c : grey) EXPECT_NEAR(c, third, 0.01f);
    // The next frame starts with TEXT_GRAY clear again.
    EXPECT_NEAR(coverage_at(paint({texel_quad()}), 10, 10)[0], 0.435f, 0.01f);
}

// Fills and glyphs of one mesh are drawn by different programs, still in the mesh's order.
TEST_F(PainterTest, FillsAndGlyphsOfOneMeshDrawInOrder) {
    const ondrel::Rect solid_texel{{0.5f / kAtlasW, 0.5f / kAtlasH}, {0.5f / kAtlasW, 0.5f / kAtlasH}};
    auto glyph = std::get<ondrel::mesh::Mesh>(texel_quad().primitive);
    ondrel::mesh::Mesh mesh;
    mesh.add_rect_with_uv({{0, 0}, {32, 32}}, solid_texel, Color32{255, 0, 0, 255});
    mesh.append(glyph);
    mesh.add_rect_with_uv({{20, 20}, {30, 30}}, solid_texel, Color32{0, 0, 255, 255});
    const auto image = paint({{{{0, 0}, {64, 64}}, std::move(mesh)}});
    EXPECT_EQ(image.pixel(5, 5), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(25, 25), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // The glyph texel, LCD-filtered over the red below it.
    const auto over_red = coverage_at(image, 10, 10);
    EXPECT_NEAR(over_red[0], 1.0f, 0.01f);
    EXPECT_NEAR(over_red[1], 0.891f, 0.01f);
    EXPECT_NEAR(over_red[2], 0.435f, 0.01f);
}

// A 2 × 2 picture, nearest-filtered, so each texel fills a quadrant wherever it is drawn.
constexpr std::array<std::array<std::uint8_t, 4>, 4> kQuadrants{
    {{200, 100, 50, 255}, {30, 60, 90, 255}, {64, 32, 0, 128}, {255, 255, 255, 255}}};
constexpr TextureId kPicture = TextureId::user(7);

ImageDelta quadrant_picture() {
    ondrel::image::ColorImage image;
    image.size = {2, 2};
    for (const auto& texel : kQuadrants) image.rgba.insert(image.rgba.end(), texel.begin(), texel.end());
    ondrel::image::TextureOptions nearest;
    nearest.magnification = nearest.minification = ondrel::image::TextureFilter::nearest;
    return {image, nearest, std::nullopt};
}

using Pixel = std::array<std::uint8_t, 4>;
constexpr Color32 kHalfGrey{128, 128, 128, 255};
constexpr Pixel kFirstTexelHalfTinted{100, 50, 25, 255};  // (200, 100, 50) × 128 / 255

// One frame of every kind of triangle: on the picture, the whole picture (one
// sample a pixel), its first texel tinted through a texel-wide footprint (one
// sample a pixel) and at its centre point (one sample a vertex); on the atlas, a
// red fill on the solid texel, a glyph over it and a blue fill over the red.
std::vector<ondrel::ClippedPrimitive> every_kind_of_triangle() {
    ondrel::mesh::Mesh picture;
    picture.texture_id = kPicture;
    picture.add_rect_with_uv({{32, 0}, {48, 16}}, {{0, 0}, {1, 1}}, Color32::white());
    picture.add_rect_with_uv({{32, 16}, {48, 32}}, {{0, 0}, {0.5f, 0.5f}}, kHalfGrey);
    picture.add_rect_with_uv({{48, 0}, {64, 16}}, {{0.25f, 0.25f}, {0.25f, 0.25f}}, kHalfGrey);

    const ondrel::Rect solid_texel{{0.5f / kAtlasW, 0.5f / kAtlasH}, {0.5f / kAtlasW, 0.5f / kAtlasH}};
    ondrel::mesh::Mesh atlas;
    atlas.add_rect_with_uv({{0, 0}, {32, 32}}, solid_texel, Color32{255, 0, 0, 255});
    atlas.append(std::get<ondrel::mesh::Mesh>(texel_quad().primitive));
    atlas.add_rect_with_uv({{20, 20}, {30, 30}}, solid_texel, Color32{0, 0, 255, 255});
    const ondrel::Rect screen{{0, 0}, {64, 64}};
    return {{screen, std::move(picture)}, {screen, std::move(atlas)}};
}

// A shader prefix that drops the sRGB encoding from the programs `condition`
// selects, so the pixels those programs draw from a grey texel come out darker.
std::string without_encoding_where(std::string_view condition) {
    return "#if " + std::string(condition) + "\n#undef SRGB_TEXTURES\n#define SRGB_TEXTURES 0\n#endif\n";
}

// Each triangle goes to its program, in the mesh's order, and pictures come out
// exact whichever program samples them. A prefix marks the pixels of one program
// (or makes it fail to build, so the next dearer program takes its triangles).
// The first frame has only the glyph program: nothing of it is marked.
TEST_F(PainterTest, EveryKindOfTriangleDrawsExactlyByItsProgram) {
    struct Case {
        const char* what;
        std::string prefix;
        bool one_texel_marked = false, textured_marked = false;
    };
    const Case cases[] = {
        {"as built", ""},
        {"one-texel program marked", without_encoding_where("CONSTANT_TEXEL"), true, false},
        {"textured program marked", without_encoding_where("!TEXT_COVERAGE && !CONSTANT_TEXEL"), false, true},
        {"one-texel program missing", "#if CONSTANT_TEXEL\n#error left out\n#endif\n"},
        {"both fill programs missing", "#if !TEXT_COVERAGE\n#error left out\n#endif\n"},
    };
    std::optional<ondrel::image::ColorImage> as_built;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        painter_->destroy();
        auto created = Painter::create(c.prefix, std::nullopt, false);
        ASSERT_TRUE(created) << created.error();
        painter_ = std::move(*created);
        ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
        ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
        const auto first_frame = paint(every_kind_of_triangle());
        EXPECT_FALSE(painter_->fill_programs_built());
        const auto image = paint(every_kind_of_triangle());
        if (!as_built) as_built = image;
        EXPECT_EQ(first_frame.rgba, as_built->rgba);

        const auto expect_quadrant = [&](std::size_t x, std::size_t y, std::size_t texel) {
            // Over the opaque black clear colour a premultiplied texel keeps its colour; the alpha fills up.
            const auto& t = kQuadrants[texel];
            const Pixel drawn = image.pixel(x, y), exact{t[0], t[1], t[2], 255};
            if (c.textured_marked && texel != 3) EXPECT_NE(drawn, exact) << "texel " << texel;
            else EXPECT_EQ(drawn, exact) << "texel " << texel;
        };
        expect_quadrant(36, 4, 0);
        expect_quadrant(44, 4, 1);
        expect_quadrant(36, 12, 2);
        expect_quadrant(44, 12, 3);
        if (c.textured_marked) EXPECT_NE(image.pixel(40, 24), kFirstTexelHalfTinted);
        else EXPECT_EQ(image.pixel(40, 24), kFirstTexelHalfTinted);
        if (c.one_texel_marked) EXPECT_NE(image.pixel(56, 8), kFirstTexelHalfTinted);
        else EXPECT_EQ(image.pixel(56, 8), kFirstTexelHalfTinted);

        EXPECT_EQ(image.pixel(5, 5), (Pixel{255, 0, 0, 255}));
        EXPECT_EQ(image.pixel(25, 25), (Pixel{0, 0, 255, 255}));
        const auto over_red = coverage_at(image, 10, 10);
        EXPECT_NEAR(over_red[0], 1.0f, 0.01f);
        EXPECT_NEAR(over_red[1], 0.891f, 0.01f);
        EXPECT_NEAR(over_red[2], 0.435f, 0.01f);
    }
}

// An atlas whose glyph rows hold a pattern of every coverage, so the filter's
// neighbouring samples differ, with its discs above them.
ImageDelta patterned_atlas() {
    ondrel::texture_atlas::TextureAtlas atlas(kAtlasW, kAtlasH);
    for (std::size_t y = 24; y < kAtlasH; ++y)
        for (std::size_t x = 0; x < 160; ++x) atlas.set_texel(x, y, static_cast<std::uint8_t>((x * 37 + y * 11) % 256));
    return *atlas.take_delta();
}

// Greyscale text of every kind over fills: glyph quads at whole and fractional
// pixels, three texels a pixel as text is (the first), scaled, marked greyscale
// (negative v) and as masks (u shifted by 2), and an antialiased fringe fading
// out on the solid texel, as shapes' edges are.
std::vector<ondrel::ClippedPrimitive> greyscale_text_frame() {
    auto frame = every_kind_of_triangle();
    ondrel::mesh::Mesh text;
    const Color32 ink{230, 200, 150, 255};
    for (int i = 0; i < 4; ++i) {
        const float x = 2.0f + 15.0f * static_cast<float>(i) + 0.25f * static_cast<float>(i);
        const float texels = i == 0 ? 36.0f : 12.0f + 3.0f * static_cast<float>(i);
        const float u0 = static_cast<float>(8 + 40 * i) / kAtlasW, u1 = u0 + texels / kAtlasW;
        const ondrel::Rect uv{{u0, 24.0f / kAtlasH}, {u1, 32.0f / kAtlasH}};
        text.add_rect_with_uv({{x, 34.0f}, {x + 12.0f, 42.0f}}, uv, ink);
        text.add_rect_with_uv({{x, 44.0f}, {x + 12.0f, 52.0f}}, {{uv.min.x, -uv.min.y}, {uv.max.x, -uv.max.y}}, ink);
        text.add_rect_with_uv({{x, 54.0f}, {x + 12.0f, 62.0f}}, {{uv.min.x + 2.0f, uv.min.y}, {uv.max.x + 2.0f, uv.max.y}},
                              Color32{255, 255, 255, 200});
    }
    const ondrel::Pos2 solid{0.5f / kAtlasW, 0.5f / kAtlasH};
    const auto base = static_cast<std::uint32_t>(text.vertices.size());
    text.vertices.push_back({{40.5f, 30.0f}, solid, Color32{90, 160, 250, 255}});
    text.vertices.push_back({{63.0f, 33.3f}, solid, Color32{90, 160, 250, 255}});
    text.vertices.push_back({{41.7f, 28.2f}, solid, Color32{0, 0, 0, 0}});
    text.add_triangle(base, base + 1, base + 2);
    frame.push_back({{{0, 0}, {64, 64}}, std::move(text)});
    return frame;
}

// Without LCD text the glyph program is the smaller greyscale one; it draws
// greyscale text, fills and pictures to the byte as the program with the LCD
// filter draws them when text is greyscale, in the first frame and the later ones.
TEST_F(PainterTest, TheGreyscaleGlyphProgramDrawsWhatTheLcdOneDrawsForGreyText) {
    std::optional<std::array<ondrel::image::ColorImage, 2>> lcd_frames;
    for (const std::uint8_t mode_at_start : {1, 0}) {
        SCOPED_TRACE(mode_at_start ? "built with the LCD filter" : "built for greyscale text");
        painter_->destroy();
        TEXT_LCD = mode_at_start;
        auto created = Painter::create("", std::nullopt, false);
        ASSERT_TRUE(created) << created.error();
        painter_ = std::move(*created);
        TEXT_LCD = 0;
        EXPECT_EQ(painter_->glyph_program_has_lcd(), mode_at_start != 0);
        ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), patterned_atlas()));
        ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
        const std::array frames{paint(greyscale_text_frame()), paint(greyscale_text_frame())};
        ASSERT_TRUE(painter_->fill_programs_built());
        if (!lcd_frames) {
            lcd_frames = frames;
            continue;
        }
        EXPECT_EQ(frames[0].rgba, (*lcd_frames)[0].rgba);
        EXPECT_EQ(frames[1].rgba, (*lcd_frames)[1].rgba);
    }
    // The frame draws text: its pixels are neither the clear colour nor the fills alone.
    EXPECT_NE((*lcd_frames)[0].pixel(8, 38), (Pixel{0, 0, 0, 255}));
}

// The glyph filter reads the atlas's texel grid from the sampler and the
// programs interpolate in screen space; the forms that read the grid from a
// uniform and interpolate perspective-correct draw every frame the same to the
// byte, greyscale and LCD, the first frame and the later ones.
TEST_F(PainterTest, TheTexelGridFromTheSamplerAndScreenSpaceInterpolationDrawAsBefore) {
    const std::string uniform_and_perspective = "#define SIZE_FROM_SAMPLER 0\n#define SCREEN_LINEAR\n";
    for (const std::uint8_t lcd : {0, 1}) {
        SCOPED_TRACE(lcd ? "LCD text" : "greyscale text");
        std::optional<std::array<ondrel::image::ColorImage, 2>> as_built;
        for (const std::string& prefix : {std::string(), uniform_and_perspective}) {
            painter_->destroy();
            TEXT_LCD = lcd;
            auto created = Painter::create(prefix, std::nullopt, false);
            ASSERT_TRUE(created) << created.error();
            painter_ = std::move(*created);
            ASSERT_EQ(painter_->glyph_program_has_lcd(), lcd != 0);
            ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), patterned_atlas()));
            ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
            const std::array frames{paint(greyscale_text_frame()), paint(greyscale_text_frame())};
            if (!as_built) {
                as_built = frames;
                continue;
            }
            EXPECT_EQ(frames[0].rgba, (*as_built)[0].rgba);
            EXPECT_EQ(frames[1].rgba, (*as_built)[1].rgba);
        }
    }
}

// LCD text asked for after the painter was made: the next paint builds the
// glyph program with the filter, and text comes out in subpixels. Blending then
// takes the filter's second colour: the fill programs are built again to write
// it, and fills and pictures (the blue one over red too) come out as before.
TEST_F(PainterTest, TheGlyphProgramTakesTheLcdFilterWhenLcdTextIsAskedForLater) {
    painter_->destroy();
    TEXT_LCD = 0;
    auto created = Painter::create("", std::nullopt, false);
    ASSERT_TRUE(created) << created.error();
    painter_ = std::move(*created);
    ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
    ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
    paint(every_kind_of_triangle());
    auto grey = paint(every_kind_of_triangle());
    ASSERT_TRUE(painter_->fill_programs_built());
    EXPECT_FALSE(painter_->glyph_program_has_lcd());
    const auto grey_text = coverage_at(grey, 10, 10);
    EXPECT_EQ(grey_text[1], grey_text[2]);
    TEXT_LCD = 1;
    auto lcd = paint(every_kind_of_triangle());
    EXPECT_TRUE(painter_->glyph_program_has_lcd());
    EXPECT_TRUE(painter_->fill_programs_built());
    const auto lcd_text = coverage_at(lcd, 10, 10);
    EXPECT_NEAR(lcd_text[1], 0.891f, 0.01f);
    EXPECT_NEAR(lcd_text[2], 0.435f, 0.01f);
    EXPECT_EQ(lcd.pixel(25, 25), (Pixel{0, 0, 255, 255}));
    // All but the text's pixel the same.
    for (auto* image : {&grey, &lcd}) std::fill_n(image->rgba.begin() + (10 * 64 + 10) * 4, 4, 0);
    EXPECT_EQ(lcd.rgba, grey.rgba);
}

// The first frame's backdrops are quads of the glyph program, the later
// frames' scissored clears: the same pixels, under the meshes drawn after them.
// An opaque quad is drawn blended (the meshes' program variant), a translucent
// one unblended: over the grey clear, either replaces what is there as a clear
// does, with greyscale text's blending and with the LCD filter's second source.
TEST_F(PainterTest, BackdropsOfTheFirstFrameMatchTheLaterClears) {
    const std::array<std::int32_t, 4> backdrop{30, 10, 30, 40};  // x, y, width, height
    const std::array<float, 4> grey{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f};
    struct Case {
        std::uint8_t lcd;
        std::array<float, 4> colour;
        Pixel shown;
    };
    const std::array<float, 4> opaque{40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1.0f};
    const std::array<float, 4> translucent{20 / 255.0f, 45 / 255.0f, 100 / 255.0f, 128 / 255.0f};
    for (const Case& c : {Case{0, opaque, {40, 90, 200, 255}}, Case{0, translucent, {20, 45, 100, 128}},
                          Case{1, opaque, {40, 90, 200, 255}}, Case{1, translucent, {20, 45, 100, 128}}}) {
        SCOPED_TRACE(testing::Message() << "LCD " << int(c.lcd) << ", alpha " << c.colour[3]);
        TEXT_LCD = c.lcd;
        painter_->destroy();
        auto created = Painter::create("", std::nullopt, false);
        ASSERT_TRUE(created) << created.error();
        painter_ = std::move(*created);
        ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
        ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
        const auto frame = [&] {
            painter_->clear(gl_.size(), grey);
            painter_->clear_rect(gl_.size(), backdrop, c.colour);
            EXPECT_TRUE(painter_->paint_primitives(gl_.size(), 1.0f, every_kind_of_triangle()));
            return painter_->read_screen_rgba(gl_.size());
        };
        const auto first = frame();
        const auto later = frame();
        ASSERT_TRUE(painter_->fill_programs_built());
        EXPECT_EQ(painter_->glyph_program_has_lcd(), c.lcd == 1);
        EXPECT_EQ(first.rgba, later.rgba);
        EXPECT_EQ(first.pixel(40, 40), c.shown);                       // the backdrop alone
        EXPECT_EQ(first.pixel(29, 40), (Pixel{100, 100, 100, 255}));  // just left of it
        EXPECT_EQ(first.pixel(40, 60), (Pixel{100, 100, 100, 255}));  // just below it
        EXPECT_EQ(later.pixel(44, 12), (Pixel{255, 255, 255, 255}));   // the picture drawn over it
    }
}

// The first frame's clear takes the largest lone backdrop's colour and only
// the rest is drawn as quads: the pixels every backdrop cleared in turn give.
TEST_F(PainterTest, TheFirstFrameClearedToItsLargestBackdropShowsWhatEachClearedInTurnShows) {
    const std::vector<ondrel_gl::backdrops::Backdrop> backdrops{
        {{0, 8, 16, 56}, {17 / 255.0f, 15 / 255.0f, 14 / 255.0f, 1}},
        {{16, 8, 48, 56}, {40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}},
        {{20, 20, 8, 8}, {1, 0, 0, 1}}};
    const std::array<float, 4> clear{12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 1};
    const auto first_frame = [&](bool in_turn) {
        painter_->destroy();
        auto created = Painter::create("", std::nullopt, false);
        EXPECT_TRUE(created);
        painter_ = std::move(*created);
        EXPECT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
        if (in_turn) {
            painter_->clear(gl_.size(), clear);
            for (const auto& b : backdrops) painter_->clear_rect(gl_.size(), b.rect_px, b.colour);
        } else {
            painter_->clear_with_backdrops(gl_.size(), clear, backdrops);
        }
        EXPECT_TRUE(painter_->paint_primitives(gl_.size(), 1.0f, std::vector{texel_quad()}));
        return painter_->read_screen_rgba(gl_.size());
    };
    const auto in_turn = first_frame(true);
    const auto at_once = first_frame(false);
    EXPECT_EQ(at_once.rgba, in_turn.rgba);
    EXPECT_EQ(at_once.pixel(30, 4), (Pixel{12, 12, 12, 255}));   // above every backdrop
    EXPECT_EQ(at_once.pixel(40, 40), (Pixel{40, 90, 200, 255}));  // the largest
    EXPECT_EQ(at_once.pixel(22, 22), (Pixel{255, 0, 0, 255}));     // the one over it
    EXPECT_EQ(at_once.pixel(4, 40), (Pixel{17, 15, 14, 255}));
}

// A panel's fill on a backdrop of its own colour changes no pixel: with the
// atlas's solid texel known as white it is left out, on the first frame (the
// glyph program) and later ones (the fill programs), and the frames come out
// as a painter that draws it paints them. A fill reaching past the backdrop
// is drawn.
TEST_F(PainterTest, AFillOnABackdropOfItsOwnColourIsLeftOutAndChangesNoPixel) {
    const ondrel::Pos2 solid{0.5f / kAtlasW, 0.5f / kAtlasH};
    constexpr Color32 kPanel{40, 90, 200, 255};
    const auto frame = [&] {
        painter_->clear(gl_.size(), {0, 0, 0, 1});
        painter_->clear_rect(gl_.size(), {0, 0, 40, 40}, {40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1.0f});
        ondrel::mesh::Mesh panel;  // its fill, a glyph and a red fill over it
        panel.add_rect_with_uv({{0, 0}, {32, 32}}, {solid, solid}, kPanel);
        panel.append(std::get<ondrel::mesh::Mesh>(texel_quad().primitive));
        panel.add_rect_with_uv({{20, 20}, {30, 30}}, {solid, solid}, Color32{255, 0, 0, 255});
        ondrel::mesh::Mesh past;
        past.add_rect_with_uv({{36, 0}, {48, 8}}, {solid, solid}, kPanel);
        const ondrel::Rect screen{{0, 0}, {64, 64}};
        const std::vector<ondrel::ClippedPrimitive> primitives{{screen, std::move(panel)}, {screen, std::move(past)}};
        EXPECT_TRUE(painter_->paint_primitives(gl_.size(), 1.0f, primitives));
        return std::pair{painter_->read_screen_rgba(gl_.size()), painter_->fills_left_out()};
    };
    const auto [drawn_first, none_first] = frame();
    const auto [drawn_later, none_later] = frame();
    ASSERT_TRUE(painter_->fill_programs_built());
    EXPECT_EQ(none_first + none_later, 0u) << "no white texel known";

    painter_->destroy();
    auto created = Painter::create("", std::nullopt, false);
    ASSERT_TRUE(created) << created.error();
    painter_ = std::move(*created);
    ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
    painter_->set_white_texel(TextureId::font_atlas(), solid);
    const auto [first, left_out_first] = frame();
    const auto [later, left_out_later] = frame();
    EXPECT_EQ(left_out_first, 1u);
    EXPECT_EQ(left_out_later, 1u);
    EXPECT_EQ(first.rgba, drawn_first.rgba);
    EXPECT_EQ(later.rgba, drawn_later.rgba);
    EXPECT_EQ(later.pixel(5, 5), (Pixel{40, 90, 200, 255}));
    EXPECT_EQ(later.pixel(25, 25), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(later.pixel(44, 4), (Pixel{40, 90, 200, 255})) << "the fill past the backdrop";
    EXPECT_EQ(later.pixel(44, 12), (Pixel{0, 0, 0, 255}));
}

// Preparing the later frames between two frames, and releasing the shown
// frame after one, leave the picture as it was; the next frame, drawn by the
// fill programs, is the same.
TEST_F(PainterTest, PreparingLaterFramesAndReleasingTheShownFrameDrawNothingVisible) {
    ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
    painter_->prepare_later_frames(gl_.size());
    EXPECT_FALSE(painter_->fill_programs_built()) << "nothing to prepare before the first frame";
    const auto first = paint(every_kind_of_triangle());
    painter_->release_shown_frame(gl_.size());  // through the glyph program: no fill program yet
    EXPECT_EQ(painter_->read_screen_rgba(gl_.size()).rgba, first.rgba);
    painter_->prepare_later_frames(gl_.size());
    ASSERT_TRUE(painter_->fill_programs_built());
    EXPECT_EQ(painter_->read_screen_rgba(gl_.size()).rgba, first.rgba);
    const auto later = paint(every_kind_of_triangle());
    EXPECT_EQ(later.rgba, first.rgba);
    painter_->release_shown_frame(gl_.size());
    EXPECT_EQ(painter_->read_screen_rgba(gl_.size()).rgba, first.rgba);
    EXPECT_EQ(paint(every_kind_of_triangle()).rgba, first.rgba) << "the next frame after a release";
}

// The painter releases the shader compiler once its fill programs are linked:
// the programs linked before the release still draw, and a second painter's,
// compiled after it, build and draw the same pixels.
// The textured program is marked, so its pixels show that it, not the glyph
// program standing in for a failed one, drew them.
TEST_F(PainterTest, ProgramsCompiledAfterTheCompilerIsReleasedDraw) {
    const std::string marked = without_encoding_where("!TEXT_COVERAGE && !CONSTANT_TEXEL");
    std::optional<ondrel::image::ColorImage> reference, later_reference;
    for (int painter = 0; painter < 2; ++painter) {
        SCOPED_TRACE(painter == 0 ? "first painter" : "second painter, after the first's releases");
        painter_->destroy();
        auto created = Painter::create(marked, std::nullopt, false);
        ASSERT_TRUE(created) << created.error();
        painter_ = std::move(*created);
        ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), lone_texel_atlas()));
        ASSERT_TRUE(painter_->set_texture(kPicture, quadrant_picture()));
        const auto first = paint(every_kind_of_triangle());
        if (!reference) reference = first;
        EXPECT_EQ(first.rgba, reference->rgba);
        EXPECT_EQ(first.pixel(40, 24), kFirstTexelHalfTinted);
        painter_->prepare_later_frames(gl_.size());
        ASSERT_TRUE(painter_->fill_programs_built());
        const auto later = paint(every_kind_of_triangle());
        if (!later_reference) later_reference = later;
        EXPECT_EQ(later.rgba, later_reference->rgba);
        EXPECT_NE(later.pixel(40, 24), kFirstTexelHalfTinted) << "the marked textured program drew it";
        EXPECT_EQ(later.pixel(56, 8), kFirstTexelHalfTinted);  // the one-texel program, unmarked
        const auto over_red = coverage_at(later, 10, 10);       // the glyph program, still
        EXPECT_NEAR(over_red[1], 0.891f, 0.01f);
    }
}

TEST_F(PainterTest, TexturesFollowTheFrameDelta) {
    ondrel::image::ColorImage red;
    red.size = {2, 2};
    red.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    ondrel::textures::TexturesDelta delta;
    delta.set.emplace_back(TextureId::user(5), ImageDelta{red, {}, std::nullopt});
    ondrel::mesh::Mesh mesh;
    mesh.texture_id = TextureId::user(5);
    mesh.add_rect_with_uv({{0, 0}, {32, 32}}, {{0, 0}, {1, 1}}, Color32::white());
    std::vector<ondrel::ClippedPrimitive> primitives{{{{0, 0}, {16, 64}}, mesh}};
    painter_->clear(gl_.size(), {0, 0, 0, 1});
    ASSERT_TRUE(painter_->paint_and_update_textures(gl_.size(), 1.0f, primitives, delta));
    const auto image = painter_->read_screen_rgba(gl_.size());
    EXPECT_EQ(image.pixel(5, 5), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(20, 5)[0], 0);  // outside the clip rectangle

    // A partial atlas upload keeps the recorded atlas size; freeing removes the texture.
    FontImage patch{{2, 1}, {255, 255}};
    ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), ImageDelta{patch, {}, std::array<std::size_t, 2>{0, 30}}));
    EXPECT_EQ(painter_->font_texture_size(), (std::array<std::uint32_t, 2>{kAtlasW, kAtlasH}));
    painter_->free_texture(TextureId::user(5));
    EXPECT_FALSE(painter_->has_texture(TextureId::user(5)));

    painter_->destroy();
    painter_->destroy();
    EXPECT_FALSE(painter_->paint_primitives(gl_.size(), 1.0f, primitives));
    painter_.reset();
}

// A whole image of the size and kind a texture has replaces its texels in
// place; another size makes the texture anew. Either way the new texels show.
TEST_F(PainterTest, AWholeImageOfTheSameSizeReplacesTheTexels) {
    const auto solid = [](std::size_t side, std::array<std::uint8_t, 4> rgba) {
        ondrel::image::ColorImage image;
        image.size = {side, side};
        for (std::size_t i = 0; i < side * side; ++i) image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
        return ImageDelta{image, ondrel::image::TextureOptions{.opaque_video = true}, std::nullopt};
    };
    ondrel::mesh::Mesh mesh;
    mesh.texture_id = kPicture;
    mesh.add_rect_with_uv({{0, 0}, {32, 32}}, {{0, 0}, {1, 1}}, Color32::white());
    const std::vector<ondrel::ClippedPrimitive> primitives{{{{0, 0}, {64, 64}}, mesh}};
    for (const auto& [side, colour] : std::vector<std::pair<std::size_t, std::array<std::uint8_t, 4>>>{
             {4, {255, 0, 0, 255}}, {4, {0, 255, 0, 255}}, {8, {0, 0, 255, 255}}, {8, {255, 255, 0, 255}}}) {
        ASSERT_TRUE(painter_->set_texture(kPicture, solid(side, colour)));
        painter_->clear(gl_.size(), {0, 0, 0, 1});
        ASSERT_TRUE(painter_->paint_primitives(gl_.size(), 1.0f, primitives));
        EXPECT_EQ(painter_->read_screen_rgba(gl_.size()).pixel(16, 16), colour) << side;
    }
}

// An 8 × 8 opaque picture of grey columns, 0 and 200 in turn.
ImageDelta grey_columns(bool opaque_video) {
    ondrel::image::ColorImage image;
    image.size = {8, 8};
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint8_t grey = i % 2 ? 200 : 0;
        image.rgba.insert(image.rgba.end(), {grey, grey, grey, 255});
    }
    ondrel::image::TextureOptions options;
    options.opaque_video = opaque_video;
    return {image, options, std::nullopt};
}

// A video picture is filtered in gamma space, from the first frame on; set
// again as an ordinary picture, it is filtered in linear light again. Drawn
// unscaled and halved (every pixel between four texels) in white, by the
// inside's program, and unscaled at half alpha, by the rim's.
TEST_F(PainterTest, VideoPicturesAreFilteredInGammaSpace) {
    ondrel::mesh::Mesh mesh;
    mesh.texture_id = kPicture;
    mesh.add_rect_with_uv({{0, 0}, {8, 8}}, {{0, 0}, {1, 1}}, Color32::white());
    mesh.add_rect_with_uv({{16, 0}, {20, 4}}, {{0, 0}, {1, 1}}, Color32::white());
    mesh.add_rect_with_uv({{32, 0}, {40, 8}}, {{0, 0}, {1, 1}}, Color32{128, 128, 128, 128});
    const std::vector<ondrel::ClippedPrimitive> frame{{{{0, 0}, {64, 64}}, mesh}};
    struct Case {
        bool opaque_video;
        int halved, half_alpha;  // the grey of a halved pixel, of a 200 texel at half alpha
    };
    for (const auto& [opaque_video, halved, half_alpha] : {Case{true, 100, 100}, Case{false, 146, 100}}) {
        SCOPED_TRACE(opaque_video ? "video" : "ordinary");
        ASSERT_TRUE(painter_->set_texture(kPicture, grey_columns(opaque_video)));
        const auto first = paint(frame);  // before the fill programs are built
        const auto image = paint(frame);
        EXPECT_EQ(first.rgba, image.rgba);
        for (std::size_t x = 0; x < 8; ++x) {
            const std::uint8_t texel = x % 2 ? 200 : 0;
            EXPECT_EQ(image.pixel(x, 3), (Pixel{texel, texel, texel, 255})) << "unscaled, column " << x;
        }
        for (std::size_t x = 16; x < 20; ++x) EXPECT_NEAR(image.pixel(x, 1)[0], halved, 1) << "halved, column " << x;
        EXPECT_NEAR(image.pixel(33, 3)[0], half_alpha, 1);
        EXPECT_EQ(image.pixel(32, 3)[0], 0);
    }
}

// An 8 × 8 picture whose texel (x, y) is red 30·x, green 30·y, blue 100,
// given in BGRA order, as a video picture or not.
ImageDelta bgra_gradient(bool opaque_video) {
    ondrel::image::ColorImage image;
    image.size = {8, 8};
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 8; ++x)
            image.rgba.insert(image.rgba.end(), {100, static_cast<std::uint8_t>(30 * y), static_cast<std::uint8_t>(30 * x), 255});
    return {image, {.opaque_video = opaque_video, .bgra = true}, std::nullopt};
}

// A picture copy copies its texels where they meet the pixels one to one,
// cut by its clip; anywhere else (scaled, off the pixel grid, not a video
// picture) it draws what a textured rectangle of its place draws.
TEST_F(PainterTest, APictureCopyCopiesTexelsMetOneToOneAndElseDrawsItsRectangle) {
    const ondrel::Rect whole_screen{{0, 0}, {64, 64}}, whole_picture{{0, 0}, {1, 1}};
    struct Case {
        const char* what;
        ondrel::Rect rect, uv, clip;
        bool video;
        std::size_t copied;
    };
    for (const auto& [what, rect, uv, clip, video, copied] : {
             Case{"one to one", {{8, 8}, {16, 16}}, whole_picture, whole_screen, true, 1},
             Case{"a part", {{30, 30}, {34, 34}}, {{0.25f, 0.5f}, {0.75f, 1}}, whole_screen, true, 1},
             Case{"cut by its clip", {{8, 8}, {16, 16}}, whole_picture, {{0, 0}, {12, 13}}, true, 1},
             Case{"scaled up", {{40, 0}, {56, 16}}, whole_picture, whole_screen, true, 0},
             Case{"off the pixel grid", {{8.5f, 8}, {16.5f, 16}}, whole_picture, whole_screen, true, 0},
             Case{"not a video picture", {{8, 8}, {16, 16}}, whole_picture, whole_screen, false, 0},
         }) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(painter_->set_texture(kPicture, bgra_gradient(video)));
        ondrel::mesh::Mesh rectangle;
        rectangle.texture_id = kPicture;
        rectangle.add_rect_with_uv(rect, uv, Color32::white());
        const auto drawn = paint({{clip, rectangle}});
        const auto copy = paint({{clip, ondrel::PictureCopy{kPicture, rect, uv}}});
        EXPECT_EQ(painter_->pictures_copied(), copied);
        EXPECT_EQ(copy.rgba, drawn.rgba);
        if (copied == 0) continue;
        // Its texels upright and in RGBA from its top left; nothing past the clip.
        const auto texel = [](std::size_t u, std::size_t v) {
            return Pixel{static_cast<std::uint8_t>(30 * u), static_cast<std::uint8_t>(30 * v), 100, 255};
        };
        const auto x = static_cast<std::size_t>(rect.min.x), y = static_cast<std::size_t>(rect.min.y);
        const auto u = static_cast<std::size_t>(uv.min.x * 8), v = static_cast<std::size_t>(uv.min.y * 8);
        EXPECT_EQ(copy.pixel(x, y), texel(u, v));
        EXPECT_EQ(copy.pixel(x + 1, y + 2), texel(u + 1, v + 2));
        if (clip.max.x < rect.max.x) {
            EXPECT_EQ(copy.pixel(11, 12), texel(3, 4));
            EXPECT_EQ(copy.pixel(12, 12), (Pixel{0, 0, 0, 255}));
            EXPECT_EQ(copy.pixel(11, 13), (Pixel{0, 0, 0, 255}));
        }
    }
}

// Meshes on one texture that lie apart and within their clip rectangles, each
// with the same programs in the same order, are drawn run by run as one: each
// program's triangles of all of them in one draw. Meshes that overlap, or one
// that its clip rectangle cuts, are drawn one by one. Either way the pixels are
// those of the meshes drawn one at a time (a callback between them).
TEST_F(PainterTest, MeshesApartOnOneTextureAreDrawnRunByRunAsOne) {
    // Two translucent fills over one square: the solid texel (one sample a
    // vertex), then a texel-wide footprint (one sample a pixel).
    const auto square = [](float x, float y) {
        const ondrel::Rect solid{{0.5f / kAtlasW, 0.5f / kAtlasH}, {0.5f / kAtlasW, 0.5f / kAtlasH}};
        const ondrel::Rect footprint{{0.2f / kAtlasW, 0.2f / kAtlasH}, {0.8f / kAtlasW, 0.8f / kAtlasH}};
        ondrel::mesh::Mesh mesh;
        mesh.add_rect_with_uv({{x, y}, {x + 16, y + 16}}, solid, Color32{120, 0, 0, 128});
        mesh.add_rect_with_uv({{x, y}, {x + 16, y + 16}}, footprint, Color32{0, 0, 110, 128});
        return mesh;
    };
    const auto between =
        ondrel_gl::make_paint_callback({{0, 0}, {64, 64}}, [](const ondrel::PaintCallbackInfo&, Painter&) {});
    const ondrel::Rect whole{{0, 0}, {64, 64}};
    struct Case {
        const char* what;
        float second_x;
        ondrel::Rect first_clip;
        std::size_t runs;
    };
    paint({texel_quad()});  // the first frame: the fill programs come after it
    for (const auto& [what, second_x, first_clip, runs] : {
             Case{"apart", 30, whole, 2},
             Case{"overlapping", 10, whole, 4},
             Case{"the first cut by its clip", 30, {{0, 0}, {12, 64}}, 4},
         }) {
        SCOPED_TRACE(what);
        const auto stacked = paint({{first_clip, square(2, 2)}, {whole, square(second_x, 8)}});
        EXPECT_EQ(painter_->runs_drawn(), runs);
        const auto one_by_one = paint({{first_clip, square(2, 2)}, {whole, between}, {whole, square(second_x, 8)}});
        EXPECT_EQ(painter_->runs_drawn(), 4u);
        EXPECT_EQ(stacked.rgba, one_by_one.rgba);
    }
}

TEST(PainterSwitches, GlyphFreeTrianglesLieAboveTheGlyphRows) {
    const auto at_v = [](float v) { return ondrel::mesh::Vertex{{0, 0}, {0.5f, v}, Color32::white()}; };
    const float rows = 23.0f / 32.0f;
    struct Case {
        float a, b, c;
        bool glyph_free;
    };
    for (const auto& [a, b, c, glyph_free] : {Case{0.0f, 0.1f, 0.7f, true}, Case{0.0f, 0.0f, rows, false},
                                              Case{0.75f, 0.75f, 0.8f, false}, Case{-0.1f, -0.2f, 0.0f, true},
                                              Case{-0.8f, 0.0f, 0.0f, false}})
        EXPECT_EQ(samples_no_glyph(at_v(a), at_v(b), at_v(c), rows), glyph_free) << a << " " << b << " " << c;
}

TEST(PainterSwitches, TrianglesOnOnePointNeedOneSample) {
    const float rows = 23.0f / 32.0f;
    const auto at = [](float u, float v) { return ondrel::mesh::Vertex{{0, 0}, {u, v}, Color32::white()}; };
    const auto solid = at(0.5f / 1024, 0.5f / 32), glyph = at(0.1f, 0.8f), band = at(0.3f, 0.2f);
    struct Case {
        const char* what;
        ondrel::mesh::Vertex a, b, c;
        bool font_atlas;
        TriangleProgram program;
        bool opaque_video = false;
    };
    const auto rim = ondrel::mesh::Vertex{{0, 0}, {1, 1}, Color32{0, 0, 0, 0}};
    for (const auto& [what, a, b, c, font_atlas, program, opaque_video] : {
             Case{"the atlas's solid texel", solid, solid, solid, true, TriangleProgram::one_texel},
             Case{"a glyph", glyph, at(0.2f, 0.8f), at(0.2f, 0.9f), true, TriangleProgram::glyphs},
             Case{"one point in the glyph rows", glyph, glyph, glyph, true, TriangleProgram::glyphs},
             Case{"a disc above the glyph rows", band, at(0.4f, 0.2f), at(0.4f, 0.3f), true, TriangleProgram::textured},
             Case{"two points on the atlas", solid, solid, band, true, TriangleProgram::textured},
             Case{"a picture's white texel", glyph, glyph, glyph, false, TriangleProgram::one_texel},
             Case{"a picture", at(0, 0), at(1, 0), at(1, 1), false, TriangleProgram::textured},
             Case{"a point in a picture and a sliver", glyph, glyph, at(0.1f, 0.8001f), false, TriangleProgram::textured},
             Case{"inside a video picture", at(0, 0), at(1, 0), at(1, 1), false, TriangleProgram::picture, true},
             Case{"a video picture's one texel", glyph, glyph, glyph, false, TriangleProgram::picture, true},
             Case{"a video picture's rim", at(0, 0), at(1, 0), rim, false, TriangleProgram::picture_edge, true},
         })
        EXPECT_EQ(program_for(a, b, c, font_atlas, rows, opaque_video), program) << what;
}

TEST(PainterSwitches, FontUniformByTextureAndMode) {
    EXPECT_EQ(u_font_value(false, true, false, 1), 0.0f);
    EXPECT_EQ(u_font_value(true, true, false, 1), 2.0f);
    EXPECT_EQ(u_font_value(true, true, true, 1), 1.0f);
    EXPECT_EQ(u_font_value(true, false, false, 2), 1.0f);
    EXPECT_EQ(u_font_value(true, true, false, 5), 3.0f);
    EXPECT_EQ(u_font_value(true, true, false, 0), 1.0f);
    EXPECT_EQ(u_glyph_rows_value(0.0f, 0.375f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(u_glyph_rows_value(1.0f, 0.375f), 0.375f);

    using ondrel_gl::antialiasing::from_value;
    EXPECT_EQ(from_value("rgb"), 1);
    EXPECT_EQ(from_value("bgr"), 2);
    EXPECT_EQ(from_value("gray"), 0);
    EXPECT_EQ(from_value("RGB"), 0);
    EXPECT_EQ(from_value(std::nullopt), 0);

    using ondrel_gl::shader_version::detect;
    using ondrel_gl::shader_version::ShaderVersion;
    EXPECT_EQ(detect("4.50"), ShaderVersion::Gl140);
    EXPECT_EQ(detect("1.30"), ShaderVersion::Gl120);
    EXPECT_EQ(detect("OpenGL ES GLSL ES 3.00"), ShaderVersion::Es300);
    EXPECT_EQ(detect("OpenGL ES GLSL ES 1.00"), ShaderVersion::Es100);
}

// Runs in a fresh process so that Mesa reports the overridden version.
TEST(PainterFallbackDeathTest, BelowGl33TextIsGreyscale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
            text_test::GlContext gl(64, 64, 3, 0, false);
            auto painter = *Painter::create("", std::nullopt, false);
            TEXT_LCD = 1;
            (void)painter->set_texture(TextureId::font_atlas(), lone_texel_atlas());
            painter->clear(gl.size(), {0, 0, 0, 1});
            (void)painter->paint_primitives(gl.size(), 1.0f, std::vector{texel_quad()});
            const auto pixel = painter->read_screen_rgba(gl.size()).pixel(10, 10);
            const bool grey = !painter->dual_source() && pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[0] > 100;
            painter->destroy();
            std::exit(grey ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
