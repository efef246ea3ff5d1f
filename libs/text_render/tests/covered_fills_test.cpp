/*
 * These tests drive CoveredFills through the course of a frame: begin names the screen and its
 * clear colour, cleared and drawn record what happened to parts of it, and leading_fill_indices
 * then tells how many indices at the start of a mesh can be skipped. A rectangle can be skipped
 * where its visible pixels already have its colour from clears alone. The expected counts are
 * multiples of six, the indices of one rectangle. The meshes are built by hand so that one
 * property at a time, such as texture, colour, shape or clip, differs from a fill that can be
 * skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_render/gl/covered_fills.hpp"

namespace {

using ondrel::Color32;
using ondrel::Rect;
using ondrel::TextureId;
using ondrel_gl::covered_fills::CoveredFills;

constexpr TextureId kAtlas = TextureId::managed(1);
constexpr ondrel::Pos2 kWhite{0.25f, 0.5f};
constexpr Color32 kPanel{25, 23, 21, 255};
constexpr Color32 kClear{12, 12, 12, 255};
const Rect kScreen{{0, 0}, {200, 100}};
const Rect kBackdrop{{50, 10}, {200, 100}};

// A rectangle as ImGui fills one: corners a, b, c, d clockwise, triangles (a, b, c) and (a, c, d).
void add_imgui_rect(ondrel::mesh::Mesh& mesh, Rect r, Color32 colour, ondrel::Pos2 uv = kWhite) {
    // The corners are numbered from the vertices already present, so several rectangles can share
    // a mesh: a second one gets 4, 5, 6 and 4, 6, 7.
    const auto i = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({r.min, uv, colour});
    mesh.vertices.push_back({{r.max.x, r.min.y}, uv, colour});
    mesh.vertices.push_back({r.max, uv, colour});
    mesh.vertices.push_back({{r.min.x, r.max.y}, uv, colour});
    mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

ondrel::mesh::Mesh fill(Rect r, Color32 colour = kPanel) {
    ondrel::mesh::Mesh mesh;
    mesh.texture_id = kAtlas;
    add_imgui_rect(mesh, r, colour);
    return mesh;
}

// The state most cases start from: the screen cleared to kClear, then the part from x = 50 and y =
// 10 onwards cleared to kPanel. The later clear wins where the two overlap, so a kPanel fill
// matches there and a kClear fill matches only outside it.
CoveredFills panel_on_backdrop() {
    CoveredFills fills;
    fills.set_white_texel({kAtlas, kWhite});
    fills.begin(kScreen, kClear);
    fills.cleared(kBackdrop, kPanel);
    return fills;
}

TEST(CoveredFills, AFillIsLeftOutOnlyWhereTheClearsAloneGaveItsPixelsItsColour) {
    struct Case {
        std::string what;
        ondrel::mesh::Mesh mesh;
        Rect scissor;
        std::size_t left_out;
    };
    const Rect inside{{60, 20}, {190, 90}};
    ondrel::mesh::Mesh other_texture = fill(inside);
    other_texture.texture_id = TextureId::managed(2);
    ondrel::mesh::Mesh off_white;
    off_white.texture_id = kAtlas;
    add_imgui_rect(off_white, inside, kPanel, {0.5f, 0.5f});
    // Three rectangles, 18 indices. The third samples another texel, as a glyph would, so the
    // count stops at 12 even though it lies on the backdrop.
    ondrel::mesh::Mesh two_then_text = fill(inside);
    add_imgui_rect(two_then_text, {{70, 30}, {80, 40}}, kPanel);
    add_imgui_rect(two_then_text, {{70, 30}, {80, 40}}, Color32{200, 200, 200, 255}, {0.75f, 0.5f});
    ondrel::mesh::Mesh sheared = fill(inside);
    // Moving the top right corner from x = 190 to 193 stays within the backdrop, so the slanted
    // edge alone is what keeps this fill drawn.
    sheared.vertices[1].pos.x += 3;
    ondrel::mesh::Mesh egui_order;  // (tl, tr, bl), (bl, tr, br): the other diagonal
    egui_order.texture_id = kAtlas;
    egui_order.add_rect_with_uv(inside, {kWhite, kWhite}, kPanel);
    const std::vector<Case> cases = {
        {"on its own colour", fill(inside), kScreen, 6},
        {"the backdrop exactly", fill(kBackdrop), kScreen, 6},
        {"in another colour", fill(inside, Color32{30, 23, 21, 255}), kScreen, 0},
        {"translucent", fill(inside, Color32{25, 23, 21, 254}), kScreen, 0},
        {"reaching past the backdrop", fill({{40, 20}, {190, 90}}), kScreen, 0},
        {"reaching past it, clipped to it", fill({{40, 20}, {190, 90}}), {{50, 0}, {200, 100}}, 6},
        {"clipped away", fill({{0, 0}, {40, 40}}), {{0, 0}, {0, 0}}, 6},
        {"on the screen's clear colour", fill({{0, 0}, {40, 40}}, kClear), kScreen, 6},
        {"on another texture", other_texture, kScreen, 0},
        {"off the white texel", off_white, kScreen, 0},
        {"two, then a shape over them", two_then_text, kScreen, 12},
        {"not upright", sheared, kScreen, 0},
        {"split on the other diagonal", egui_order, kScreen, 6},
    };
    // Every case asks a newly built CoveredFills, so no case can depend on what an earlier one
    // recorded. The scissor counts as much as the mesh: the fill from x = 40 leaves the backdrop,
    // but clipped at x = 50 its visible part does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(panel_on_backdrop().leading_fill_indices(c.mesh, c.scissor, 1.0f), c.left_out);
    }
}

TEST(CoveredFills, WhatTheFrameDrewOrClearedSinceKeepsAFillDrawn) {
    // The fill covers 60..100 × 20..60, well inside the backdrop. What is recorded below decides
    // whether it may still be skipped.
    const auto mesh = fill({{60, 20}, {100, 60}});
    auto fills = panel_on_backdrop();
    fills.drawn({{100, 20}, {150, 60}});  // beside it, touching along an edge
    EXPECT_EQ(fills.leading_fill_indices(mesh, kScreen, 1.0f), 6u);
    fills.drawn({{99.5f, 50}, {150, 60}});  // half a pixel into it
    EXPECT_EQ(fills.leading_fill_indices(mesh, kScreen, 1.0f), 0u);

    auto recleared = panel_on_backdrop();
    recleared.cleared({{90, 50}, {120, 70}}, Color32{40, 40, 40, 255});  // over a corner of it
    EXPECT_EQ(recleared.leading_fill_indices(mesh, kScreen, 1.0f), 0u);
    // A later clear in the right colour makes up for the earlier one, because 55..120 × 15..70
    // covers the whole fill.
    recleared.cleared({{55, 15}, {120, 70}}, kPanel);  // then all of it in its colour again
    EXPECT_EQ(recleared.leading_fill_indices(mesh, kScreen, 1.0f), 6u);
}

// Clears are given in pixels and mesh vertices in points. Were the scale of 2 ignored, the first
// fill would start at x = 30, left of the backdrop's 50, and would be kept.
TEST(CoveredFills, PointsArePixelsTimesTheScale) {
    auto fills = panel_on_backdrop();
    EXPECT_EQ(fills.leading_fill_indices(fill({{30, 10}, {90, 40}}), kScreen, 2.0f), 6u) << "60..180 × 20..80";
    EXPECT_EQ(fills.leading_fill_indices(fill({{20, 10}, {90, 40}}), kScreen, 2.0f), 0u) << "from 40, left of it";
}

// The white texel may arrive after begin and cleared: what they recorded still counts once it is
// known. After end, the recorded clears no longer justify skipping, and a new begin is needed
// rather than another partial clear.
TEST(CoveredFills, NothingIsLeftOutOutsideAFrameOrWithoutTheWhiteTexel) {
    const auto mesh = fill({{60, 20}, {100, 60}});
    CoveredFills fills;
    fills.begin(kScreen, kClear);
    fills.cleared(kBackdrop, kPanel);
    EXPECT_EQ(fills.leading_fill_indices(mesh, kScreen, 1.0f), 0u) << "no white texel known";
    fills.set_white_texel({kAtlas, kWhite});
    EXPECT_EQ(fills.leading_fill_indices(mesh, kScreen, 1.0f), 6u);
    fills.end();
    EXPECT_EQ(fills.leading_fill_indices(mesh, kScreen, 1.0f), 0u) << "the frame is over";
    fills.cleared(kBackdrop, kPanel);  // a clear of part of the screen begins nothing
    EXPECT_EQ(fills.leading_fill_indices(mesh, kScreen, 1.0f), 0u);
}

}  // namespace
