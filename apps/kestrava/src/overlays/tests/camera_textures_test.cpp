#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "overlays/camera_textures.hpp"
#include "text_render/paint/textures.hpp"
#include "voice/session/camera_feeds.hpp"

namespace kestrava::overlays {
namespace {

struct CameraFixture : ::testing::Test {
    ondrel::textures::TextureManager textures;
    std::shared_ptr<voice::CameraFeeds> feeds = std::make_shared<voice::CameraFeeds>();
    CameraTextures cache;
    const std::size_t atlas_only = textures.num_allocated();  // the glyph atlas

    void publish(std::uint64_t user, std::uint64_t sequence, std::uint32_t width, std::uint32_t height,
                 std::size_t bytes) {
        auto output = outputs[user];
        if (!output) output = outputs[user] = feeds->add(user);
        output->publish(std::make_shared<std::vector<std::uint8_t>>(bytes, 0x7F), sequence, width, height);
    }
    // The user's texture as a tile that draws it 2 × 2 asks for it.
    std::optional<ondrel::TextureId> drawn(std::uint64_t user) {
        const auto texture = cache.texture(textures, feeds, user);
        if (texture) textures.show_video(*texture, {2, 2});
        return texture;
    }
    // Whole-image uploads queued since the last look, and frees.
    std::pair<std::size_t, std::size_t> uploads_and_frees() {
        const auto delta = textures.take_delta();
        return {delta.set.size(), delta.free.size()};
    }
    std::unordered_map<std::uint64_t, std::shared_ptr<voice::video_receive::Output>> outputs;
};

TEST_F(CameraFixture, APictureIsUploadedOnceHoweverOftenItIsDrawn) {
    publish(7, 1, 2, 2, 16);
    const auto first = drawn(7);
    ASSERT_TRUE(first);
    EXPECT_EQ(drawn(7), first) << "the grid and the full-screen view share the slot";
    EXPECT_EQ(uploads_and_frees(), std::make_pair(std::size_t{1}, std::size_t{0}));

    publish(7, 2, 2, 2, 16);
    EXPECT_EQ(drawn(7), first) << "a new picture updates the texture in place";
    EXPECT_EQ(uploads_and_frees(), std::make_pair(std::size_t{1}, std::size_t{0}));
    EXPECT_EQ(textures.num_allocated(), atlas_only + 1);
}

TEST_F(CameraFixture, UnshowablePicturesKeepTheTextureAndAreNotRetried) {
    publish(7, 1, 2, 2, 16);
    const auto shown = drawn(7);
    uploads_and_frees();
    struct Case {
        std::uint32_t width, height;
        std::size_t bytes;
    };
    std::uint64_t sequence = 2;
    for (const Case c : {Case{0, 2, 16}, Case{2, 0, 16}, Case{2, 2, 15}}) {
        publish(7, sequence++, c.width, c.height, c.bytes);
        EXPECT_EQ(drawn(7), shown) << c.width << "x" << c.height << " in " << c.bytes;
        EXPECT_EQ(drawn(7), shown);
        EXPECT_EQ(uploads_and_frees(), std::make_pair(std::size_t{0}, std::size_t{0}));
    }

    publish(8, 1, 0, 0, 0);
    EXPECT_EQ(cache.texture(textures, feeds, 8), std::nullopt) << "no texture before a showable picture";
}

TEST_F(CameraFixture, AStoppedCameraFreesItsTextureAndALaterPictureMakesAFreshOne) {
    publish(7, 1, 2, 2, 16);
    publish(9, 1, 2, 2, 16);
    const auto seven = cache.texture(textures, feeds, 7);
    const auto nine = cache.texture(textures, feeds, 9);
    ASSERT_TRUE(seven && nine);
    EXPECT_NE(*seven, *nine) << "two users never share a texture";
    uploads_and_frees();

    outputs[7]->clear();
    EXPECT_EQ(cache.texture(textures, feeds, 7), std::nullopt);
    EXPECT_EQ(uploads_and_frees(), std::make_pair(std::size_t{0}, std::size_t{1}));
    EXPECT_EQ(cache.size(), 1u);

    publish(7, 5, 2, 2, 16);
    const auto again = cache.texture(textures, feeds, 7);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *seven);

    EXPECT_EQ(cache.texture(textures, nullptr, 9), std::nullopt) << "the call ended";
    cache.clear(textures);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(textures.num_allocated(), atlas_only);
}

}  // namespace
}  // namespace kestrava::overlays
