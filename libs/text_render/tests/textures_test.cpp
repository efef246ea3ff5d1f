#include <gtest/gtest.h>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"

namespace {

using namespace ondrel;
using ondrel::textures::TextureManager;

image::ColorImage pixel_image() {
    image::ColorImage img;
    img.size = {1, 1};
    img.rgba = {1, 2, 3, 4};
    return img;
}

TEST(TextureManager, CollectsAllocationsUpdatesAndFrees) {
    TextureManager textures;
    const TextureId a = textures.alloc("a", pixel_image());
    const TextureId b = textures.alloc("b", pixel_image());
    EXPECT_EQ(a, TextureId::managed(1));  // managed 0 is the glyph atlas
    EXPECT_EQ(b, TextureId::managed(2));
    textures.set(a, {pixel_image(), {}, std::array<std::size_t, 2>{0, 0}});
    textures.set(TextureId::user(9), {pixel_image(), {}, std::nullopt});  // unknown: ignored
    textures.free(b);
    textures.free(b);  // a second free is ignored

    const auto delta = textures.take_delta();
    ASSERT_EQ(delta.set.size(), 3u);
    EXPECT_EQ(delta.set[2].first, a);
    EXPECT_TRUE(delta.set[2].second.pos.has_value());
    EXPECT_EQ(delta.free, std::vector<TextureId>{b});
    EXPECT_TRUE(textures.take_delta().is_empty());
    EXPECT_EQ(textures.num_allocated(), 2u);  // the atlas and a
}

TEST(ImGuiBridge, TextureIdsRoundTripAndAreNeverNull) {
    for (const TextureId id : {TextureId::font_atlas(), TextureId::managed(7), TextureId::user(0), TextureId::user(123456)}) {
        void* imgui_id = ondrel_gl::imgui_bridge::to_imgui(id);
        EXPECT_NE(imgui_id, nullptr);
        EXPECT_EQ(ondrel_gl::imgui_bridge::from_imgui(imgui_id), id);
    }
}

}  // namespace
