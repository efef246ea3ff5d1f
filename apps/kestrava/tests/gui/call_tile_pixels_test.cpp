// A camera tile leaves out what its picture's opaque black covers (the
// tile's fill inside its rim, the avatar), and an opaque picture filling the
// tile the black itself but for its rim: its pixels stay those of the tile
// painted whole, which a ringing tile still is before it is faded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "call/call_paint.hpp"
#include "call/picture_cover.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/animation_switches.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace {

using kestrava::call_ui::CallTile;

// A picture whose texels vary and are all translucent (premultiplied), so the black behind it shows.
ondrel::TextureId translucent_picture(kestrava::ui::test::GuiFrame& gui, std::size_t width, std::size_t height) {
    ondrel::image::ColorImage image;
    image.size = {width, height};
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const auto alpha = static_cast<std::uint8_t>(60 + (x * 7 + y * 3) % 160);
            const auto grey = static_cast<std::uint8_t>(alpha * (x % 5 + 1) / 5);
            image.rgba.insert(image.rgba.end(), {grey, static_cast<std::uint8_t>(alpha / 2), grey, alpha});
        }
    return gui.textures().alloc("test-camera-picture", std::move(image));
}

// A decoded camera picture: opaque texels that vary, in a video texture.
ondrel::TextureId video_picture(kestrava::ui::test::GuiFrame& gui, std::size_t width, std::size_t height) {
    ondrel::image::ColorImage image;
    image.size = {width, height};
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 7),
                                                 static_cast<std::uint8_t>((x + y) % 3 * 100), 255});
    ondrel::image::TextureOptions video;
    video.opaque_video = true;
    return gui.textures().alloc("test-camera-video", std::move(image), video);
}

// Pixels of two pictures of one size that differ.
std::size_t differing_pixels(const ondrel::image::ColorImage& a, const ondrel::image::ColorImage& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        if (!std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i)) ++differing;
    return differing;
}

TEST(CallTilePixels, ACameraTilePaintsTheSamePixelsAsThePaintedWholeTile) {
    kestrava::ui::test::GuiFrame gui(400, 260);
    kestrava::ui::animation::set_reduced_motion(true);  // the speaking halo at its full size at once
    const auto wide = translucent_picture(gui, 64, 36), four_by_three = translucent_picture(gui, 40, 30);
    const auto video = video_picture(gui, 64, 36);
    struct Case {
        const char* what;
        ImVec2 min, max;
        ondrel::TextureId picture;
        float picture_width, picture_height;
        bool speaking, hovered;
        bool opaque = false;
    };
    const Case cases[] = {
        {"a 16:9 picture filling the tile", {20, 20}, {340, 200}, wide, 64, 36, false, false},
        {"a 4:3 picture letterboxed, speaking and hovered", {20, 20}, {340, 200}, four_by_three, 40, 30, true, true},
        {"a low tile whose speaking avatar reaches past its rim", {30, 30}, {210, 70}, wide, 64, 36, true, false},
        {"an opaque 16:9 video picture filling the tile, speaking", {20, 20}, {340, 200}, video, 64, 36, true, false, true},
        {"an opaque 4:3 video picture letterboxed", {20, 20}, {340, 200}, video, 48, 36, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallTile tile;
        tile.user_id = kestrava::call_ui::Id(4242);
        tile.name = "Sorrel";
        tile.picture = c.picture;
        tile.picture_width = c.picture_width, tile.picture_height = c.picture_height;
        tile.picture_opaque = c.opaque;
        tile.speaking = c.speaking;
        tile.muted = true;
        CallTile whole = tile;
        whole.ringing = true;
        gui.pointer(c.hovered ? ImVec2{(c.min.x + c.max.x) / 2, (c.min.y + c.max.y) / 2} : ImVec2{390, 250}, false);
        const auto paint = [&](const CallTile& t) {
            return gui.frame([&] { kestrava::call_ui::participant_tile({237, 66, 69, 255}, c.min, c.max, t); }, true);
        };
        paint(tile);  // the window and its hover settle
        const auto covered = paint(tile);
        const auto painted_whole = paint(whole);
        ASSERT_EQ(covered.size, painted_whole.size);
        EXPECT_EQ(differing_pixels(covered, painted_whole), 0u);
    }
}

// Under an opaque picture the straight stretches of the tile's rims and
// outlines are left out where the picture paints over them, which depends on
// how the tile's edges fall on the pixels: a picture on whole pixels leaves
// a column or row of a tile on parts of pixels uncovered, where they show.
TEST(CallTilePixels, ATileLeavesOutOnlyEdgesItsPicturePaintsOver) {
    kestrava::ui::test::GuiFrame gui(330, 200);
    kestrava::ui::animation::set_reduced_motion(true);
    const auto video = video_picture(gui, 320, 180);
    struct Case {
        ImVec2 min;
        float width, height;
        bool speaking, hovered;
    };
    const Case cases[] = {
        {{20, 10}, 256, 144, false, false},            // on whole pixels
        {{20.389f, 10}, 257.778f, 145, false, false},  // as the grid's middle column
        {{19.833f, 10}, 257.778f, 145, true, false},   // its left column, speaking
        {{20.611f, 10.5f}, 257.778f, 144.25f, false, true},
        {{20.25f, 10.75f}, 200.5f, 112.75f, true, true},
        {{20.5f, 10.5f}, 60, 33.75f, false, false},  // small enough for one rounded picture
        {{20.5f, 10}, 256, 144, false, false},       // 4:3 in 16:9, letterboxed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min.x << "," << c.min.y << " " << c.width << "x" << c.height);
        const ImVec2 max{c.min.x + c.width, c.min.y + c.height};
        CallTile tile;
        tile.user_id = kestrava::call_ui::Id(4343);
        tile.name = "Sorrel";
        tile.picture = video;
        const bool letterboxed = &c == &cases[std::size(cases) - 1];
        tile.picture_width = letterboxed ? 4 : c.width, tile.picture_height = letterboxed ? 3 : c.height;
        tile.picture_opaque = true;
        tile.speaking = c.speaking;
        gui.pointer(c.hovered ? ImVec2{c.min.x + c.width / 2, c.min.y + c.height / 2} : ImVec2{325, 195}, false);
        const auto paint = [&](bool leaving_out) {
            kestrava::call_ui::set_leaving_out_covered_edges(leaving_out);
            auto pixels = gui.frame([&] { kestrava::call_ui::participant_tile({237, 66, 69, 255}, c.min, max, tile); },
                                    true);
            kestrava::call_ui::set_leaving_out_covered_edges(true);
            return pixels;
        };
        paint(true);  // the picture is scaled to the tile, the hover settles
        const auto left_out = paint(true);
        const auto painted = paint(false);
        CallTile whole = tile;
        whole.ringing = true;
        const auto painted_whole =
            gui.frame([&] { kestrava::call_ui::participant_tile({237, 66, 69, 255}, c.min, max, whole); }, true);
        ASSERT_EQ(left_out.size, painted.size);
        EXPECT_EQ(differing_pixels(left_out, painted), 0u);
        EXPECT_EQ(differing_pixels(left_out, painted_whole), 0u) << "against the tile painted whole";
    }
}

// A video picture drawn at its own size is copied but for its rounded
// corners: its pixels are those of the one rounded, sampled picture.
TEST(CallTilePixels, APictureCopiedButForItsCornersPaintsWhatTheRoundedPictureDoes) {
    kestrava::ui::test::GuiFrame gui(200, 120);
    const auto video = video_picture(gui, 64, 36);
    for (const float rounding : {14.0f, 4.0f, 0.0f}) {
        SCOPED_TRACE(rounding);
        const ImVec2 min{20, 30}, max{84, 66};
        const auto copied = gui.frame(
            [&] { kestrava::call_ui::paint_video(*ImGui::GetWindowDrawList(), video, min, max, rounding); }, true);
        const auto sampled = gui.frame(
            [&] {
                ImGui::GetWindowDrawList()->AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(video), min, max, {0, 0},
                                                            {1, 1}, IM_COL32_WHITE, rounding);
            },
            true);
        ASSERT_EQ(copied.size, sampled.size);
        EXPECT_EQ(copied.rgba, sampled.rgba);
        EXPECT_EQ(copied.pixel(50, 48)[0], (50 - 20) * 4) << "the picture itself";
    }
}

// The rounded corners list every inside triangle before every rim triangle,
// so the painter draws their insides (a program of their own) in one run.
TEST(CallTilePixels, APicturesRoundedCornersListTheirInsidesBeforeTheirRims) {
    kestrava::ui::test::GuiFrame gui(200, 120);
    const auto video = video_picture(gui, 64, 36);
    for (const float rounding : {14.0f, 4.0f}) {
        SCOPED_TRACE(rounding);
        int changes = -1, rim_triangles = 0;
        gui.frame([&] {
            auto& list = *ImGui::GetWindowDrawList();
            const int first_command = list.CmdBuffer.Size - 1;
            kestrava::call_ui::paint_video(list, video, {20, 30}, {84, 66}, rounding);
            std::optional<bool> last_inside;
            changes = 0;
            for (int c = first_command; c < list.CmdBuffer.Size; ++c) {
                const ImDrawCmd& command = list.CmdBuffer[c];
                if (command.TextureId != ondrel_gl::imgui_bridge::to_imgui(video)) continue;
                for (unsigned i = 0; i + 2 < command.ElemCount; i += 3) {
                    bool inside = true;
                    for (unsigned k = 0; k < 3; ++k) {
                        const auto index = list.IdxBuffer[static_cast<int>(command.IdxOffset + i + k)];
                        const ImDrawVert& v = list.VtxBuffer[static_cast<int>(command.VtxOffset + index)];
                        inside = inside && (v.col >> IM_COL32_A_SHIFT) == 255;
                    }
                    rim_triangles += inside ? 0 : 1;
                    if (last_inside && *last_inside != inside) ++changes;
                    last_inside = inside;
                }
            }
        });
        EXPECT_GT(rim_triangles, 0);
        EXPECT_EQ(changes, 1) << "insides, then rims";
    }
}

// A picture run paints its tiles kind by kind (every tile's background, the
// copies, the corners, the other overlays, the names), which only moves one
// tile's parts past another's: the pixels stay those of the tiles painted
// one after another.
TEST(CallTilePixels, TilesInAPictureRunPaintWhatTheyPaintOneByOne) {
    kestrava::ui::test::GuiFrame gui(530, 130);
    kestrava::ui::animation::set_reduced_motion(true);
    const auto first = video_picture(gui, 160, 90), second = video_picture(gui, 160, 90);
    struct Shown {
        ImVec2 min, max;
        std::optional<ondrel::TextureId> picture;
        bool speaking, muted;
    };
    const Shown shown[] = {
        {{10, 20}, {170, 110}, first, true, true},      // copied at its own size, the mute icon on its plate
        {{180, 20}, {340, 110}, second, false, false},  // copied
        {{350, 20}, {510, 110}, std::nullopt, false, true},  // no camera: the avatar
    };
    std::vector<CallTile> tiles;
    for (std::size_t i = 0; i < std::size(shown); ++i) {
        CallTile tile;
        tile.user_id = kestrava::call_ui::Id(5000 + i);
        tile.name = i == 2 ? "Juniper Ashgrove" : "Sorrel";
        tile.picture = shown[i].picture;
        tile.picture_width = 160, tile.picture_height = 90;
        tile.picture_opaque = true;
        tile.speaking = shown[i].speaking;
        tile.muted = shown[i].muted;
        tiles.push_back(tile);
    }
    gui.pointer({520, 125}, false);
    const auto paint = [&](bool in_a_run) {
        return gui.frame(
            [&] {
                std::optional<kestrava::call_ui::PictureRun> run;
                if (in_a_run) run.emplace(*ImGui::GetWindowDrawList());
                for (std::size_t i = 0; i < tiles.size(); ++i) {
                    if (run) run->next_tile();
                    kestrava::call_ui::participant_tile({237, 66, 69, 255}, shown[i].min, shown[i].max, tiles[i]);
                }
            },
            true);
    };
    paint(false);  // the window settles
    const auto one_by_one = paint(false);
    const auto in_a_run = paint(true);
    ASSERT_EQ(one_by_one.size, in_a_run.size);
    EXPECT_EQ(differing_pixels(one_by_one, in_a_run), 0u);
    EXPECT_EQ(in_a_run.pixel(90, 65)[0], static_cast<std::uint8_t>((90 - 10) * 4)) << "the first picture itself";
}

}  // namespace

// The name on a tile's plate keeps its descenders: the plate is 24 high and a
// 13-point name reaches below the 6-point inset that cuts a long name's end.
TEST(CallTilePixels, TheNamePlateShowsDescenders) {
    kestrava::ui::test::GuiFrame gui(300, 180);
    const ImVec2 min{10, 10}, max{290, 170};
    // The brightest pixel of the name's rows below that inset (white ink on a dark plate).
    const auto brightest_below_inset = [&](const char* name) {
        CallTile tile;
        tile.user_id = kestrava::call_ui::Id(4444);
        tile.name = name;
        gui.pointer({295, 175}, false);
        const auto paint = [&] {
            return gui.frame([&] { kestrava::call_ui::participant_tile({237, 66, 69, 255}, min, max, tile); }, true);
        };
        paint();
        const auto pixels = paint();
        int brightest = 0;
        for (int y = static_cast<int>(max.y) - 16; y < static_cast<int>(max.y) - 10; ++y)
            for (int x = static_cast<int>(min.x) + 20; x < static_cast<int>(min.x) + 80; ++x)
                brightest = std::max<int>(brightest, pixels.rgba[(static_cast<std::size_t>(y) * pixels.size[0] + x) * 4]);
        return brightest;
    };
    EXPECT_GT(brightest_below_inset("gypsy"), 128);
    EXPECT_LT(brightest_below_inset("accumo"), 96) << "a name without descenders has no ink there";
}
