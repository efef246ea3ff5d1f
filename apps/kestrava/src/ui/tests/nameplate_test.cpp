// Nameplate shapes: the gradient's opacity curve and fade, the picture's
// right-aligned placement, cut-off and opacity.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "ui/image_loader.hpp"
#include "ui/nameplate.hpp"

namespace kestrava::ui {
namespace {

// Each test gets a user whose nameplate names the palette "sky". The image loader is set through a
// free function and outlives the fixture, so the destructor removes it before the next test runs.
class Nameplates : public ::testing::Test {
protected:
    Nameplates() {
        discord::model::Collectibles collectibles;
        collectibles.nameplate = discord::model::Nameplate{"nameplates/x", std::string("sky"), std::nullopt};
        user_.collectibles = collectibles;
    }
    ~Nameplates() override { set_image_loader(nullptr); }

    // The loader reports a ready picture for any address and size it is asked for. It captures
    // width and height by value because it is called after this method has returned.
    void picture(float width, float height) {
        set_image_loader([=](std::string_view, ImVec2) {
            return ImageResult{ImageState::ready, ondrel::TextureId::managed(5), {width, height}};
        });
    }
    std::vector<NameplateShape> shapes(const NameplateInput& row) { return paint_nameplate(row, user_, clip_); }

    discord::model::User user_;
    ImVec4 clip_{0, 0, 1000, 1000};
    NameplateInput row_{{0, 0}, {200, 40}, NameplateRow::member_row, false, 6.0f, 0.0f, false, false};
};

// Starts at 255, so a mesh with no vertex at or left of x returns 255 and fails a check that
// expects a low alpha.
float min_alpha_left_of(const ondrel::mesh::Mesh& mesh, float x) {
    float lowest = 255;
    for (const auto& v : mesh.vertices)
        if (v.pos.x <= x) lowest = std::min<float>(lowest, v.color.a);
    return lowest;
}

TEST_F(Nameplates, GradientThenPictureOrNothing) {
    discord::model::User plain;
    EXPECT_TRUE(paint_nameplate(row_, plain, clip_).empty());
    auto out = shapes(row_);
    ASSERT_EQ(out.size(), 1u) << "the picture is still loading: the gradient only";
    EXPECT_FALSE(out[0].textured);
    // The gradient rises to 20/255 at 0.2 W, stays, and ends at 0.2 opacity on the right.
    for (const auto& v : out[0].mesh.vertices) {
        if (std::abs(v.pos.x - 0) < 0.01f) {
            EXPECT_EQ(v.color.a, 0);
        }
        if (std::abs(v.pos.x - 60) < 0.01f) {
            EXPECT_EQ(v.color.a, 20);
        }
        // The right edge: 0.2 × 255 = 51.
        if (std::abs(v.pos.x - 200) < 0.01f) {
            EXPECT_EQ(v.color.a, 51);
        }
    }
    picture(300, 40);
    out = shapes(row_);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[1].textured);
    // The row ends at (200, 40) and this clip starts at (300, 300); they share no point, so even a
    // ready picture yields no shape.
    const ImVec4 outside{300, 300, 400, 400};
    EXPECT_TRUE(paint_nameplate(row_, user_, outside).empty()) << "a row outside the clip rectangle";
}

TEST_F(Nameplates, UnknownPaletteGivesOnlyThePicture) {
    // The gradient needs a palette name it knows, the picture does not, so the one shape left is
    // the textured one.
    user_.collectibles->nameplate->palette = "no-such-colour";
    picture(100, 40);
    const auto out = shapes(row_);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].textured);
}

TEST_F(Nameplates, PicturePlacementAndCutOff) {
    picture(600, 40);  // wider than the row: its left part is cut
    auto out = shapes(row_);
    ASSERT_EQ(out.size(), 2u);
    // At the row's height of 40 the picture stays 600 wide and ends at x = 200, so its first 400
    // points fall left of the row and the texture starts at u = 400 / 600.
    float min_x = 1e9f, min_u = 1e9f;
    for (const auto& v : out[1].mesh.vertices) min_x = std::min(min_x, v.pos.x), min_u = std::min(min_u, v.uv.x);
    EXPECT_NEAR(min_x, 0.0f, 0.01f) << "fills the whole row";
    EXPECT_NEAR(min_u, 400.0f / 600.0f, 0.01f);

    picture(100, 40);  // right-aligned, 100 wide at the row's height
    out = shapes(row_);
    // Walks the indices, not the vertices, so the rule covers the corners that triangles use: none
    // lies left of 200 - 100 = 100.
    for (std::size_t i = 0; i < out[1].mesh.indices.size(); ++i)
        EXPECT_GE(out[1].mesh.vertices[out[1].mesh.indices[i]].pos.x, 99.99f);

    picture(1, 1000);  // about 0.04 points wide: nothing drawn
    EXPECT_EQ(shapes(row_).size(), 1u);
}

TEST_F(Nameplates, DirectMessageRowsFadeAndHoverDims) {
    picture(200, 40);
    NameplateInput dm = row_;
    dm.kind = NameplateRow::dm_row;
    dm.corner_radius = 8;
    dm.fade = true;
    dm.fade_x = 60;
    auto out = shapes(dm);
    ASSERT_EQ(out.size(), 2u);
    const auto& picture_mesh = out[1].mesh;
    // Left of the fade the alpha is 0.6 × 0.3 × 255 = 45.9, rounded to 46; right of it 0.6 × 255 =
    // 153. Vertices between 55 and 105 belong to the transition and are not compared.
    for (const auto& v : picture_mesh.vertices) {
        if (v.pos.x <= 55.0f) {
            EXPECT_EQ(v.color.a, std::lround(0.6f * 0.3f * 255)) << v.pos.x;
        }
        if (v.pos.x >= 105.0f) {
            EXPECT_EQ(v.color.a, std::lround(0.6f * 255)) << v.pos.x;
        }
    }
    // With the fade off, the first vertex carries the hover opacity alone: 0.4 × 255 = 102.
    dm.fade = false;
    dm.hovered = true;
    out = shapes(dm);
    EXPECT_EQ(out[1].mesh.vertices[0].color.a, std::lround(0.4f * 255)) << "hovered DM rows are fainter";
    // Hovering leaves the gradient's left edge transparent.
    EXPECT_LT(min_alpha_left_of(out[0].mesh, 1.0f), 1.0f);
}

}  // namespace
}  // namespace kestrava::ui
