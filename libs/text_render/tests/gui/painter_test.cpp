#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

TEST(PainterSwitches, FontUniformByTextureAndMode) {
    EXPECT_EQ(u_font_value(false, true, false, 1), 0.0f);
    EXPECT_EQ(u_font_value(true, true, false, 1), 2.0f);
    EXPECT_EQ(u_font_value(true, true, true, 1), 1.0f);
    EXPECT_EQ(u_font_value(true, false, false, 2), 1.0f);
    EXPECT_EQ(u_font_value(true, true, false, 5), 3.0f);
    EXPECT_EQ(u_font_value(true, true, false, 0), 1.0f);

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
