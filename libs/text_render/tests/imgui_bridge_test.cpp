/*
 * Checks, without a GL context, what the bridge makes of ImGui draw data: meshes, picture copies,
 * text quads, digests and the font image. Most tests use a fixture that opens a frame with one
 * bare window over the display; the test draws into that window's list, and render() or finish()
 * closes the frame. After that, start() must run before anything more is drawn. Tests of
 * add_text() read the draw list's buffers directly and leave the frame open, and the font image
 * test makes contexts of its own.
 */
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "text_render/text/packed_quads.hpp"
#include "text_render/text/text_shape.hpp"
#include "text_render/tests/test_fonts.hpp"

namespace {

using ondrel::TextureId;
namespace bridge = ondrel_gl::imgui_bridge;

// GoogleTest makes a new fixture for each test, so each has its own ImGui context, and no draw
// list or window state passes from one to the next.
class ImGuiFrame : public ::testing::Test {
protected:
    ImGuiFrame() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {200, 200};
        io.IniFilename = nullptr;
        // Has to come before start(), as NewFrame() needs a built font atlas.
        bridge::install_imgui_font_texture(textures_);
        start();
    }
    ~ImGuiFrame() override { ImGui::DestroyContext(); }

    // A frame with one window over the whole display, begun.
    static void start() {
        // The position and size apply only to the next window begun, so they are set again in each
        // frame, between NewFrame() and Begin().
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({200, 200});
        // Without decoration and background the window draws nothing itself, so the vertices and
        // commands that the tests count are their own.
        ImGui::Begin("frame", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    }
    // The result is ImGui's own draw data, which stays valid until the next NewFrame(); a test
    // must be done with it before calling start().
    static const ImDrawData& finish() {
        ImGui::End();
        ImGui::Render();
        return *ImGui::GetDrawData();
    }
    // The atlas size is a fixed 64 by 64, which is enough because the tests that call this draw no
    // text.
    std::vector<ondrel::ClippedPrimitive> render() { return bridge::primitives_from_draw_data(finish(), {64, 64}); }

    ondrel::textures::TextureManager textures_;
};

// Gives null for a primitive of another kind, such as a picture copy, so callers check before use.
const ondrel::mesh::Mesh* mesh_of(const ondrel::ClippedPrimitive& p) { return std::get_if<ondrel::mesh::Mesh>(&p.primitive); }

// Draw lists split into channels interleave their vertices; after merging,
// each mesh holds only its own vertices, with positions and colours intact.
TEST_F(ImGuiFrame, MergedChannelsGiveEachMeshOnlyItsOwnVertices) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    void* image = bridge::to_imgui(TextureId::managed(42));
    ImDrawListSplitter splitter;
    // The splitter keeps commands and indices apart for each channel, but the vertices of both go
    // into the one buffer in the order drawn. After Merge(), the images' vertices therefore lie
    // between those of the rectangles.
    splitter.Split(&list, 2);
    for (int row = 0; row < 20; ++row) {
        const float y = 10.0f * static_cast<float>(row);
        splitter.SetCurrentChannel(&list, 0);
        list.AddImage(image, {0, y}, {8, y + 8});
        splitter.SetCurrentChannel(&list, 1);
        list.AddRectFilled({20, y}, {60, y + 8}, IM_COL32(255, 0, 0, 255));
    }
    splitter.Merge(&list);

    const auto primitives = render();
    std::size_t images = 0, rects = 0;
    for (const auto& p : primitives) {
        const auto* mesh = mesh_of(p);
        if (!mesh || mesh->indices.empty()) continue;
        // As many different indices as vertices, with the highest one just below the count, means
        // that the indices cover 0 to n - 1 without a gap: no vertex is unused and none is out of
        // range.
        std::set<std::uint32_t> used(mesh->indices.begin(), mesh->indices.end());
        EXPECT_EQ(used.size(), mesh->vertices.size());
        EXPECT_EQ(*used.rbegin() + 1, mesh->vertices.size());
        if (mesh->texture_id == TextureId::managed(42)) {
            images += mesh->vertices.size();
            // The images end at x 8 and the rectangles start at 20, so a vertex taken from the
            // other channel shows by its position.
            for (const auto& v : mesh->vertices) EXPECT_LE(v.pos.x, 8.0f);
        } else {
            for (const auto& v : mesh->vertices) {
                EXPECT_GE(v.pos.x, 19.0f);  // the anti-aliased fringe reaches half a pixel out
                // Fringe vertices fade to transparent, so the exact colour is asked only of the
                // opaque ones.
                if (v.color.a == 255) {
                    EXPECT_EQ(v.color, (ondrel::Color32{255, 0, 0, 255}));
                }
            }
            rects += mesh->vertices.size();
        }
    }
    // 20 images of 4 vertices each make 80. Copying the whole span between an image's first and
    // last vertex would bring in the rectangles' vertices and give more.
    EXPECT_EQ(images, 20u * 4u);
    EXPECT_GE(rects, 20u * 4u);
    EXPECT_LE(rects, 20u * 8u);  // a filled rectangle with its fringe: at most 8 vertices
}

// Whatever order a command's indices take (in order, backwards, shared with
// another command), every triangle keeps its corners.
// Text wholly outside the clip rectangle adds no vertices; text reaching into
// it, where it is drawn, is kept, on every side.
TEST_F(ImGuiFrame, OnlyTextWhollyOutsideTheClipRectangleIsLeftOut) {
    ondrel::text::fonts::Fonts fonts(1.0f, 4096, ondrel::text::fonts::FontDefinitions::builtin());
    const auto galley = fonts.layout_no_wrap("Clip", {14.0f, ondrel::text::fonts::FontFamily::proportional()},
                                             ondrel::Color32::white());
    // Relative to the galley's origin, so placing the shape at 51 - b.max.x puts the right edge of
    // its ink at x 51, one point inside a clip rectangle that starts at 50. With 49 in place of 51
    // it ends one point outside.
    const ondrel::Rect b = galley->mesh_bounds;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.PushClipRect({50, 50}, {100, 100});
    struct Case {
        const char* where;
        ondrel::Pos2 at;
        bool kept;
    };
    const Case cases[] = {{"inside", {60, 60}, true},
                          {"reaching in from the left", {51.0f - b.max.x, 60}, true},
                          {"left of it", {49.0f - b.max.x, 60}, false},
                          {"reaching in from the right", {99.0f - b.min.x, 60}, true},
                          {"right of it", {101.0f - b.min.x, 60}, false},
                          {"reaching in from above", {60, 51.0f - b.max.y}, true},
                          {"above it", {60, 49.0f - b.max.y}, false},
                          {"below it", {60, 101.0f - b.min.y}, false},
                          // Drawn on the nearest whole pixel, the text a third of a pixel out reaches in.
                          {"a third of a pixel left of it", {49.67f - b.max.x, 60}, true},
                          {"a third of a pixel above it", {60, 49.67f - b.max.y}, true}};
    for (const auto& c : cases) {
        // The list keeps the vertices of the earlier cases, so only the growth is compared.
        const int before = list.VtxBuffer.Size;
        ondrel::text::TextShape shape;
        shape.pos = c.at;
        shape.galley = galley;
        bridge::add_text(list, shape);
        // Text is kept or left out as a whole: a galley that reaches in by one point still adds
        // all its vertices.
        EXPECT_EQ(list.VtxBuffer.Size - before, c.kept ? static_cast<int>(galley->num_vertices) : 0) << c.where;
    }
    list.PopClipRect();
}

// A list of its own, drawn into as a window's list is.
std::unique_ptr<ImDrawList> fresh_list(int vertices_before) {
    // The shared data comes from the current ImGui context, so a fixture or context must exist
    // when this is called.
    auto list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    // Adds the list's first, empty command. The pushes below write their clip rectangle and
    // texture into the current command, so it must exist first.
    list->_ResetForNewFrame();
    // Lets the list start a new command with a vertex offset when 16-bit indices run out, instead
    // of going past their range.
    list->Flags |= ImDrawListFlags_AllowVtxOffset;
    list->PushClipRect({0, 0}, {400, 400});
    list->PushTextureID(bridge::to_imgui(TextureId::managed(7)));
    // Fills the list with quads of 4 vertices and 6 indices, rounding down to whole quads: 65,500
    // vertices make 16,375 quads. The reserved amounts must match what PrimRect() then writes.
    if (vertices_before > 0) {
        list->PrimReserve(vertices_before / 4 * 6, vertices_before / 4 * 4);
        for (int q = 0; q < vertices_before / 4; ++q) list->PrimRect({0, 0}, {1, 1}, IM_COL32_WHITE);
    }
    return list;
}

// Compares the raw bytes, so floats must match to the last bit. The size is checked first, which
// keeps memcmp() from reading past the shorter buffer.
template <class T>
bool same_bytes(const ImVector<T>& a, const ImVector<T>& b) {
    return a.Size == b.Size && std::memcmp(a.Data, b.Data, sizeof(T) * static_cast<std::size_t>(a.Size)) == 0;
}

// A galley's packed quads draw the vertices, indices and commands its rows'
// meshes draw, for every shape; a galley with anything but glyph quads is not
// packed, and a copy (whose meshes may be changed) starts unpacked.
TEST_F(ImGuiFrame, PackedQuadsDrawWhatTheRowsDraw) {
    using namespace ondrel::text;
    using text_layout_types::LayoutJob;
    fonts::Fonts fonts(1.0f, 4096, fonts::FontDefinitions::builtin());
    // At 1.3 pixels a point, one pixel is about 0.769 points, or 6.15 eighths, so glyphs on whole
    // pixels fall between the eighths.
    fonts::Fonts scaled(1.3f, 4096, fonts::FontDefinitions::builtin());
    const fonts::FontId font{14.0f, fonts::FontFamily::proportional()};
    const ondrel::Color32 grey = ondrel::Color32::from_rgb(200, 200, 200);
    LayoutJob two_colours;
    two_colours.append("Two ", 0, text_layout_types::TextFormat::simple(font, grey));
    two_colours.append("colours", 0, text_layout_types::TextFormat::simple(font, ondrel::Color32::from_rgb(10, 90, 250)));
    LayoutJob underlined = LayoutJob::simple("Underlined", font, grey, 1e9f);
    // The underline adds a shape that is not a glyph quad, which rules out packing for the whole
    // galley.
    underlined.sections[0].format.underline = {1.0f, grey};
    LayoutJob slanted = LayoutJob::simple("Slanted", font, grey, 1e9f);
    // Slanting shifts the top of a glyph against its bottom, so its quad is no longer an upright
    // rectangle.
    slanted.sections[0].format.italics = true;
    struct Case {
        const char* name;
        std::shared_ptr<const text_layout_types::Galley> galley;
        bool packs;
    };
    const Case galleys[] = {
        {"one row", fonts.layout_no_wrap("Account Info", font, grey), true},
        {"wrapped rows", fonts.layout("A text wrapped over a few rows of glyphs", font, grey, 80.0f), true},
        {"rows with an empty one", fonts.layout("Above\n\nBelow", font, grey, 1e9f), true},
        {"two colours", fonts.layout_job(two_colours), true},
        {"underlined", fonts.layout_job(underlined), false},
        {"slanted", fonts.layout_job(slanted), false},
        // Its glyphs on pixels of 1/1.3 point, which eighths of a point do not hold.
        {"at 1.3 pixels a point", scaled.layout_no_wrap("Account Info", font, grey), false},
    };
    // Each look varies what add_text() has to apply while it writes the vertices: position,
    // rounding to pixels, colour, opacity, or the room left in the list.
    struct Look {
        const char* name;
        ondrel::Pos2 at;
        // Empty keeps the colours that the galley was laid out with.
        std::optional<ondrel::Color32> colour;
        float opacity;
        // After 65,500 vertices only 36 of the 65,536 values of a 16-bit index are left, room for
        // nine quads. Drawing the text twice runs past that, so both ways of drawing must start
        // their new command at the same point.
        int vertices_before;
    };
    const Look looks[] = {
        {"plain", {10, 20}, std::nullopt, 1.0f, 0},
        {"between pixels, faded", {10.4f, 20.6f}, std::nullopt, 0.4f, 0},
        {"in another colour", {30, 5}, ondrel::Color32::from_rgb(255, 0, 0), 1.0f, 0},
        {"where the 16-bit indices run out", {10, 20}, std::nullopt, 1.0f, 65500},
    };
    for (const auto& c : galleys) {
        const text_layout_types::Galley copy = *c.galley;
        EXPECT_EQ(copy.packed_quads.get(), nullptr) << c.name;
        EXPECT_EQ(pack_quads(*c.galley) != nullptr, c.packs) << c.name;
        // Copied from the copy, so it starts unpacked, and pack_quads() is not called on it here,
        // while c.galley has just been through it.
        const auto unpacked = std::make_shared<const text_layout_types::Galley>(copy);
        for (const auto& look : looks) {
            // Both lists start with the same contents, so any difference found below comes from
            // drawing the text.
            auto from_rows = fresh_list(look.vertices_before), from_pack = fresh_list(look.vertices_before);
            for (const auto& [list, galley] : {std::pair{from_rows.get(), unpacked}, std::pair{from_pack.get(), c.galley}}) {
                TextShape shape;
                shape.pos = look.at;
                shape.galley = galley;
                shape.override_text_color = look.colour;
                shape.opacity_factor = look.opacity;
                // Drawn twice and followed by a plain rectangle, so that the state add_text()
                // leaves in the list is compared too: a wrong write position or current index
                // would spoil what comes next.
                bridge::add_text(*list, shape);
                bridge::add_text(*list, shape);
                list->AddRectFilled({0, 0}, {5, 5}, IM_COL32(1, 2, 3, 255));
            }
            EXPECT_TRUE(same_bytes(from_rows->VtxBuffer, from_pack->VtxBuffer)) << c.name << ", " << look.name;
            EXPECT_TRUE(same_bytes(from_rows->IdxBuffer, from_pack->IdxBuffer)) << c.name << ", " << look.name;
            // An ASSERT, because the loop below indexes both command buffers with one count.
            ASSERT_EQ(from_rows->CmdBuffer.Size, from_pack->CmdBuffer.Size) << c.name << ", " << look.name;
            for (int k = 0; k < from_rows->CmdBuffer.Size; ++k) {
                const ImDrawCmd &a = from_rows->CmdBuffer[k], &b = from_pack->CmdBuffer[k];
                EXPECT_TRUE(a.ElemCount == b.ElemCount && a.IdxOffset == b.IdxOffset && a.VtxOffset == b.VtxOffset &&
                            a.TextureId == b.TextureId && std::memcmp(&a.ClipRect, &b.ClipRect, sizeof(ImVec4)) == 0)
                    << c.name << ", " << look.name << ", command " << k;
            }
        }
    }
}

// Walks ImGui's commands and the bridge's primitives side by side and compares the corner that
// each index names. Vertices may be renumbered for a mesh, so positions are compared rather than
// index values.
TEST_F(ImGuiFrame, EveryIndexStillNamesItsVertex) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({0, 0}, {10, 10}, IM_COL32(0, 255, 0, 255));
    // A quad whose indices run backwards.
    list.PrimReserve(6, 4);
    const ImVec2 corners[] = {{30, 30}, {40, 30}, {40, 40}, {30, 40}};
    // Read after PrimReserve(), which can restart the numbering, and before PrimWriteVtx(), which
    // advances the counter with each vertex.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (const ImVec2& corner : corners) list.PrimWriteVtx(corner, {0, 0}, IM_COL32(0, 0, 255, 255));
    // The two triangles name the vertices from the last to the first, so a mesh cannot rely on its
    // first index being its lowest.
    for (const int k : {3, 2, 1, 3, 1, 0}) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    ImDrawListSplitter splitter;
    splitter.Split(&list, 2);
    for (int row = 0; row < 5; ++row) {
        // Rows 0, 2 and 4 go to channel 0, rows 1 and 3 to channel 1. Merged, the indices run
        // through rows 0, 2, 4, 1, 3, while the vertices stay in the order 0 to 4.
        splitter.SetCurrentChannel(&list, row % 2);
        list.AddRectFilled({50, 10.0f * row}, {60, 10.0f * row + 8}, IM_COL32(255, 0, 0, 255));
    }
    splitter.Merge(&list);

    const auto primitives = render();
    const ImDrawData& data = *ImGui::GetDrawData();
    std::size_t p = 0, checked = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& source = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : source.CmdBuffer) {
            // Commands skipped here do not move p on, so the commands that draw something are
            // matched with the primitives in order.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            ASSERT_LT(p, primitives.size());
            const auto* mesh = mesh_of(primitives[p++]);
            ASSERT_TRUE(mesh);
            ASSERT_EQ(mesh->indices.size(), cmd.ElemCount);
            for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                // An index counts from its command's vertex offset, not from the start of the
                // list's buffer.
                const ImDrawVert& want = source.VtxBuffer[cmd.VtxOffset + source.IdxBuffer[cmd.IdxOffset + k]];
                ASSERT_LT(mesh->indices[k], mesh->vertices.size());
                const auto& got = mesh->vertices[mesh->indices[k]];
                // The bridge gives positions from the display's origin, so the expected value has
                // DisplayPos taken off.
                EXPECT_EQ(got.pos.x, want.pos.x - data.DisplayPos.x);
                EXPECT_EQ(got.pos.y, want.pos.y - data.DisplayPos.y);
                ++checked;
            }
        }
    }
    // Seven quads of six indices each: the green rectangle, the backwards quad and the five rows,
    // 42 in all. It fails if the loops above passed over a command.
    EXPECT_EQ(checked, 6u * 7u);
}

// One way in which a frame can differ from the base scene. The draw function draws the whole
// frame, not just the part that changes.
struct DrawDataChange {
    std::string name;
    std::function<void(ImDrawList&)> draw;
    // The default is the size used for the base scene; a case with another size can draw the very
    // same shapes and must still count as changed.
    std::array<std::size_t, 2> atlas_size{64, 64};
};

// The digest of a frame's draw data tells a frame drawn the same way from one
// whose primitives would differ in any way.
TEST_F(ImGuiFrame, DrawDataDigestTellsAnyChangeFromTheSameDrawing) {
    void* picture = bridge::to_imgui(TextureId::managed(42));
    const auto scene = [&](ImDrawList& list) {
        list.AddRectFilled({0, 0}, {10, 10}, IM_COL32(0, 255, 0, 255));
        list.AddImage(picture, {20, 20}, {30, 30});
    };
    // Each entry repeats the scene with one difference, so a digest that leaves out that one input
    // fails under its name.
    const std::vector<DrawDataChange> changes{
        {"vertex colour",
         [&](ImDrawList& list) {
             list.AddRectFilled({0, 0}, {10, 10}, IM_COL32(0, 254, 0, 255));
             list.AddImage(picture, {20, 20}, {30, 30});
         }},
        {"position",
         [&](ImDrawList& list) {
             list.AddRectFilled({0, 0}, {10, 10}, IM_COL32(0, 255, 0, 255));
             list.AddImage(picture, {20, 21}, {30, 31});
         }},
        {"texture",
         [&](ImDrawList& list) {
             list.AddRectFilled({0, 0}, {10, 10}, IM_COL32(0, 255, 0, 255));
             list.AddImage(bridge::to_imgui(TextureId::managed(43)), {20, 20}, {30, 30});
         }},
        {"clip rectangle",
         [&](ImDrawList& list) {
             list.AddRectFilled({0, 0}, {10, 10}, IM_COL32(0, 255, 0, 255));
             // The image lies wholly inside this rectangle, so it looks the same, but its command
             // carries another clip rectangle and that must count.
             list.PushClipRect({0, 0}, {100, 100});
             list.AddImage(picture, {20, 20}, {30, 30});
             list.PopClipRect();
         }},
        {"paint callback",
         [&](ImDrawList& list) {
             scene(list);
             // Adds a command but no vertex or index, so hashing the buffers alone would not
             // notice it.
             bridge::add_grayscale_text_callback(list, true);
         }},
        {"more drawn", [&](ImDrawList& list) {
             scene(list);
             list.AddRectFilled({40, 40}, {50, 50}, IM_COL32(0, 0, 255, 255));
         }},
        {"atlas size", scene, {128, 64}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        // A new digest for each change, so that nothing is kept from the one before.
        bridge::DrawDataDigest digest;
        scene(*ImGui::GetWindowDrawList());
        EXPECT_FALSE(digest.same_as_last(finish(), {64, 64})) << "nothing kept yet";
        start();
        scene(*ImGui::GetWindowDrawList());
        EXPECT_TRUE(digest.same_as_last(finish(), {64, 64}));
        start();
        change.draw(*ImGui::GetWindowDrawList());
        // Compares with the base scene kept by the last two calls, and then keeps the changed
        // frame in its place.
        EXPECT_FALSE(digest.same_as_last(finish(), change.atlas_size));
        start();
        scene(*ImGui::GetWindowDrawList());
        // The base scene is drawn again and still reported as different, which shows that a call
        // returning false replaces what is kept.
        EXPECT_FALSE(digest.same_as_last(finish(), {64, 64})) << "the changed frame's digest is the one kept";
        // The next round draws at once and needs an open frame; after the last change there is
        // none to prepare.
        if (&change != &changes.back()) start();
    }
}

// A frame of many shapes (kilobytes of vertices, hashed by the long-input vector
// code) tells apart a change anywhere in its vertices, first, in the middle or last.
TEST_F(ImGuiFrame, DrawDataDigestTellsAChangeAnywhereInManyVertices) {
    constexpr int kRects = 600;  // 2,400 vertices, 48 KB
    const auto scene = [&](ImDrawList& list, int changed) {
        for (int i = 0; i < kRects; ++i) {
            // Lays the rectangles out as 40 columns and 15 rows, 12 apart. Many lie beyond the 200
            // point display, but AddRectFilled() does not cull, so all of them add vertices.
            const float x = static_cast<float>(i % 40) * 12, y = static_cast<float>(i / 40) * 12;
            // The changed rectangle differs by one step of green, which is one byte in each of its
            // four vertices out of 48,000 bytes.
            list.AddRectFilled({x, y}, {x + 10, y + 10}, i == changed ? IM_COL32(0, 254, 0, 255) : IM_COL32(0, 255, 0, 255));
        }
    };
    for (const int changed : {0, kRects / 2, kRects - 1}) {
        SCOPED_TRACE(changed);
        bridge::DrawDataDigest digest;
        // No rectangle has the number -1, so this draws the unchanged scene.
        scene(*ImGui::GetWindowDrawList(), -1);
        EXPECT_FALSE(digest.same_as_last(finish(), {64, 64}));
        start();
        scene(*ImGui::GetWindowDrawList(), -1);
        EXPECT_TRUE(digest.same_as_last(finish(), {64, 64}));
        start();
        scene(*ImGui::GetWindowDrawList(), changed);
        EXPECT_FALSE(digest.same_as_last(finish(), {64, 64}));
        if (changed != kRects - 1) start();
    }
}

// The atlas's pixels premultiplied beforehand (as the window does off its
// thread) install as the same image as straight ones: white at each coverage
// as (a, a, a, a), premultiplied once.
// Rectangles of a picture copy's texture id become picture copies, in
// points from the display's origin, with their texture coordinates, in
// order; a faded one, or any other shape, stays a mesh of the texture itself.
TEST_F(ImGuiFrame, APictureCopysRectanglesBecomePictureCopiesWhenOpaqueWhite) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    void* copy = bridge::to_imgui_picture_copy(TextureId::managed(42));
    list.AddImage(copy, {10, 20}, {30, 40}, {0, 0.5f}, {1, 1});
    // The same kind of rectangle at half opacity, placed between two opaque ones that share its
    // texture and clip rectangle, so ImGui puts all three in one command.
    list.AddImage(copy, {50, 50}, {60, 60}, {0, 0}, {1, 1}, IM_COL32(255, 255, 255, 128));
    list.AddImage(copy, {30, 20}, {40, 25}, {0.25f, 0}, {0.5f, 0.5f});
    list.PushClipRect({0, 0}, {100, 100});  // a command of its own
    list.AddImageRounded(copy, {70, 70}, {90, 90}, {0, 0}, {1, 1}, IM_COL32_WHITE, 4);
    list.PopClipRect();

    std::vector<ondrel::PictureCopy> copies;
    std::vector<const ondrel::mesh::Mesh*> meshes;
    // Notes each primitive as it comes, c for a copy and m for a mesh, since the two vectors alone
    // would lose their order.
    std::string order;
    const auto primitives = render();
    for (const auto& p : primitives) {
        if (const auto* c = std::get_if<ondrel::PictureCopy>(&p.primitive)) {
            copies.push_back(*c);
            order += 'c';
        } else if (const auto* mesh = mesh_of(p); mesh && mesh->texture_id == TextureId::managed(42)) {
            meshes.push_back(mesh);
            order += 'm';
        }
    }
    // The first command is cut into copy, mesh, copy, and the rounded image follows as a mesh.
    // Keeping the order matters because later shapes are painted over earlier ones.
    EXPECT_EQ(order, "cmcm");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].texture, TextureId::managed(42));
    EXPECT_EQ(copies[0].rect.min, (ondrel::Pos2{10, 20}));
    EXPECT_EQ(copies[0].rect.max, (ondrel::Pos2{30, 40}));
    EXPECT_EQ(copies[0].uv.min, (ondrel::Pos2{0, 0.5f}));
    EXPECT_EQ(copies[0].uv.max, (ondrel::Pos2{1, 1}));
    EXPECT_EQ(copies[1].rect.min, (ondrel::Pos2{30, 20}));
    EXPECT_EQ(copies[1].uv.max, (ondrel::Pos2{0.5f, 0.5f}));
    ASSERT_EQ(meshes.size(), 2u) << "the faded rectangle and the rounded one";
    EXPECT_EQ(meshes[0]->vertices.size(), 4u);
    // ImGui writes a rectangle's corners clockwise from the top left, so vertex 2 is the bottom
    // right one.
    EXPECT_EQ(meshes[0]->vertices[2].pos, (ondrel::Pos2{60, 60}));
    EXPECT_EQ(meshes[0]->vertices[2].color.a, 128);
    // Rounded corners add points along the arcs, so this shape has more than the four vertices of
    // a plain rectangle.
    EXPECT_GT(meshes[1]->vertices.size(), 4u);
}

TEST(ImGuiFontTexture, PremultipliedBeforehandInstallsTheSameImage) {
    // Builds an atlas, installs it in the given form and returns the image that waits for upload.
    // Each call has its own atlas and context, so the two results share nothing.
    const auto installed = [](bridge::FontPixels pixels) {
        ImFontAtlas atlas;
        atlas.AddFontFromFileTTF(text_test::kNotoSansHebrew, 15.0f);  // antialiased: partly covered texels
        // The pixels are changed in the atlas before it is installed, and the same value then
        // tells the install that they are already premultiplied.
        if (pixels == bridge::FontPixels::premultiplied) bridge::premultiply_imgui_font_pixels(atlas);
        ImGuiContext* context = ImGui::CreateContext(&atlas);
        ondrel::textures::TextureManager textures;
        bridge::install_imgui_font_texture(textures, pixels);
        // The context only borrows the atlas, so it is destroyed here, before the atlas goes at
        // the end of the function. The image lives on in textures.
        ImGui::DestroyContext(context);
        auto delta = textures.take_delta();
        EXPECT_EQ(delta.set.size(), 1u);
        return std::get<ondrel::image::ColorImage>(delta.set.at(0).second.image);
    };
    const auto straight = installed(bridge::FontPixels::straight);
    const auto beforehand = installed(bridge::FontPixels::premultiplied);
    EXPECT_EQ(straight.size, beforehand.size);
    EXPECT_TRUE(straight.rgba == beforehand.rgba);
    std::size_t partly_covered = 0;
    for (std::size_t i = 0; i < straight.rgba.size(); i += 4) {
        const auto a = straight.rgba[i + 3];
        // Values of 0 and 255 come out the same whether multiplied once or twice, so only the ones
        // between can show a mistake.
        if (a == 0 || a == 255) continue;
        ++partly_covered;
        // White at coverage 128 must give 128 in each channel; multiplied a second time it would
        // be about 64.
        ASSERT_EQ(straight.rgba[i], a) << i;
        ASSERT_EQ(straight.rgba[i + 1], a) << i;
        ASSERT_EQ(straight.rgba[i + 2], a) << i;
    }
    // Guards the loop above, which would pass without checking anything if no texel were partly
    // covered.
    EXPECT_GT(partly_covered, 0u);
}

}  // namespace
