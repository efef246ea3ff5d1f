// Still, animated and Lottie pictures at one instant, through the texture
// manager and the painter, saved as a PNG in the build folder for people to
// look at.
#include <filesystem>

#include <gtest/gtest.h>

#include "media/animated_decode.hpp"
#include "media/animation_keys.hpp"
#include "media/decode.hpp"
#include "media/tests/image_fixtures.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/tests/gui/gl_context.hpp"
#include "support/png_file.hpp"

namespace kestrava::media {
namespace {

namespace fx = media_fixtures;
using ondrel::Color32;

// Holds a 64 pixel picture with a margin of 16 on each side.
constexpr float kCell = 96;

// The pattern is opaque, so the background does not mix into the colours checked later.
ondrel::image::ColorImage still_picture() {
    auto decoded = decode_still(fx::png(64, 64, fx::pattern(64, 64, true)));
    return *video::color_image_from_rgba(std::move(decoded->rgba), decoded->size);
}

ondrel::image::ColorImage animated_picture() {
    auto animation = video::decode_animation("https://c/a.gif?", fx::gif(64, 64, 6, 0));
    // Picked by index and not by a clock, so the picture is the same on each run: six frames in
    // 600 ms are 100 ms each, and 350 ms falls in frame 3.
    return *(*animation)->frame(3);  // the instant: 350 ms into a 600 ms loop
}

ondrel::image::ColorImage lottie_picture() {
    // Lottie draws earlier entries on top, so the grey solid comes last and the white outline
    // stands before the blue fill. The 100 unit canvas is rendered at 64 pixels, which makes the
    // 80 unit disc about 51 pixels wide.
    const std::string sticker = R"({"fr": 30, "ip": 0, "op": 30, "w": 100, "h": 100, "layers": [
        {"ty": 4, "shapes": [
            {"ty": "el", "p": {"k": [50, 50]}, "s": {"k": [80, 80]}},
            {"ty": "st", "c": {"k": [1, 1, 1]}, "w": {"k": 6}},
            {"ty": "fl", "c": {"k": [0.2, 0.4, 1]}}]},
        {"ty": 1, "sw": 100, "sh": 100, "sc": "#202020"}]})";
    auto animation = video::decode_animation("https://c/s.json#lottie=64,still", sticker);
    return *(*animation)->frame(0);
}

TEST(PictureGrid, StillAnimatedAndLottieAtOneInstant) {
    text_test::GlContext gl(3 * int(kCell), int(kCell));
    auto created = ondrel_gl::painter::Painter::create("", std::nullopt, false);
    ASSERT_TRUE(created) << created.error();
    auto& painter = **created;
    ondrel::textures::TextureManager textures;
    const std::vector<ondrel::image::ColorImage> pictures = {still_picture(), animated_picture(), lottie_picture()};
    std::vector<ondrel::ClippedPrimitive> primitives;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        ondrel::mesh::Mesh mesh;
        mesh.texture_id = textures.alloc("cell", pictures[i], {});
        // The second picture, for example, starts at 96 + 16 = 112. Drawn 64 pixels wide at scale
        // 1, a picture pixel covers one screen pixel, which the colour checks below rely on.
        const float x = float(i) * kCell + 16;
        mesh.add_rect_with_uv({{x, 16}, {x + 64, 80}}, {{0, 0}, {1, 1}}, Color32::white());
        primitives.push_back({{{0, 0}, {3 * kCell, kCell}}, std::move(mesh)});
    }
    painter.clear(gl.size(), {0.1f, 0.1f, 0.1f, 1});
    // The delta carries the three new textures, which the painter needs before it can draw the
    // meshes that name them.
    ASSERT_TRUE(painter.paint_and_update_textures(gl.size(), 1.0f, primitives, textures.take_delta()));
    const auto image = painter.read_screen_rgba(gl.size());

    // Next to the test binary, whatever the working directory is. The file is written ahead of the
    // colour checks, so it is there to look at when one of them fails.
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "media_picture_grid.png";
    ASSERT_TRUE(test_support::write_png(path.c_str(), int(image.width()), int(image.height()), image.rgba.data(),
                                        int(image.width() * 4)));
    std::printf("picture grid written to %s\n", path.c_str());

    // Each cell shows its picture: a corner of the gradient, the GIF's palette, the sticker's blue disc.
    EXPECT_NEAR(image.pixel(16 + 62, 16 + 1)[0], 252, 6);
    const auto gif = image.pixel(kCell + 16 + 10, 16 + 10);  // palette index 10 + 10 + 3
    EXPECT_NEAR(gif[0], 23, 3);
    EXPECT_NEAR(gif[1], 232, 3);
    // The centre of the third cell, well inside the outline. The fill of (0.2, 0.4, 1) is about
    // (51, 102, 255), while the grey behind it has only 32 in blue.
    const auto disc = image.pixel(2 * kCell + 48, 48);
    EXPECT_GT(disc[2], 200);
    EXPECT_LT(disc[0], 90);
    // Done while the GL context declared at the top of the test still exists.
    painter.destroy();
}

}  // namespace
}  // namespace kestrava::media
