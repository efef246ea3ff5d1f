/*
 * Drives the texture manager through its deltas: the tests allocate, set, show and free textures,
 * then take the delta and compare what it tells a painter to upload and release. Taking a delta
 * empties it, so each expectation depends on the takes before it and the steps within a test
 * cannot be reordered. A video differs from a plain texture in that its picture reaches a delta
 * only after a show call. The last test checks that texture ids survive the trip through ImGui's
 * pointer ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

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
    // The position makes this a partial update, although it covers the whole one-pixel texture.
    textures.set(a, {pixel_image(), {}, std::array<std::size_t, 2>{0, 0}});
    textures.set(TextureId::user(9), {pixel_image(), {}, std::nullopt});  // unknown: ignored
    textures.free(b);
    textures.free(b);  // a second free is ignored

    const auto delta = textures.take_delta();
    // The two allocations and the partial update of a, in call order, so index 2 is the update.
    // That b was freed before the take does not withdraw its upload.
    ASSERT_EQ(delta.set.size(), 3u);
    EXPECT_EQ(delta.set[2].first, a);
    EXPECT_TRUE(delta.set[2].second.pos.has_value());
    EXPECT_EQ(delta.free, std::vector<TextureId>{b});
    EXPECT_TRUE(textures.take_delta().is_empty());
    EXPECT_EQ(textures.num_allocated(), 2u);  // the atlas and a
}

// A 4 × 2 video picture: two black columns, then two yellow.
image::VideoPicture black_then_yellow() {
    // 2 rows of 4 pixels at 4 bytes make 32 bytes, as the size {4, 2} demands. Blue is 0 in every
    // pixel, which lets video_uploads notice swapped channels.
    auto rgba = std::make_shared<std::vector<std::uint8_t>>();
    for (int y = 0; y < 2; ++y)
        for (const std::uint8_t v : {0, 0, 255, 255}) rgba->insert(rgba->end(), {v, v, 0, 255});
    return {rgba, {4, 2}};
}

// The video uploads the next take gives: texture, size, red channels (BGRA: the third byte).
struct VideoUpload {
    TextureId id;
    std::array<std::size_t, 2> size;
    std::vector<std::uint8_t> reds;
    bool operator==(const VideoUpload&) const = default;
};
// Takes the pending delta, so calling it also resets what the next call can see.
std::vector<VideoUpload> video_uploads(TextureManager& textures) {
    std::vector<VideoUpload> uploads;
    for (const auto& [id, delta] : textures.take_delta().set) {
        // Throws, and so fails the test, when the image is not of the shared kind.
        const auto& image = std::get<image::SharedColorImage>(delta.image);
        EXPECT_EQ(delta.options, image::kVideoBgraOptions);
        EXPECT_TRUE(delta.is_whole());
        VideoUpload upload{id, image.size, {}};
        const auto& bytes = *image.bytes;
        EXPECT_EQ(bytes.size(), image.size[0] * image.size[1] * 4);
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            upload.reds.push_back(bytes[i + 2]);
            EXPECT_EQ(bytes[i], 0) << "blue first";
        }
        uploads.push_back(upload);
    }
    return uploads;
}

TEST(TextureManager, AVideoPictureIsUploadedAtTheLargestSizeItIsShownAtAndOnlyWhenShown) {
    TextureManager textures;
    const TextureId video = textures.alloc_video("camera", black_then_yellow());
    EXPECT_EQ(video_uploads(textures), std::vector<VideoUpload>{}) << "not shown: nothing uploaded";
    EXPECT_FALSE(textures.showed_video());

    textures.show_video(video, {1, 1});
    textures.show_video(video, {2, 1});  // drawn twice: the larger
    // The four columns 0, 0, 255, 255 shrink to two, each the mean of a like pair: 0 and 255.
    EXPECT_EQ(video_uploads(textures), (std::vector<VideoUpload>{{video, {2, 1}, {0, 255}}}));
    textures.show_video(video, {2, 1});
    EXPECT_EQ(video_uploads(textures), std::vector<VideoUpload>{}) << "the same picture at the same size";
    EXPECT_TRUE(textures.showed_video()) << "shown again without an upload: still a frame with a video";

    // The largest size counts from the last take on; otherwise the earlier {2, 1} would win over
    // this one.
    textures.show_video(video, {1, 1});
    // Half the pixels are 0 and half 255; the mean 127.5 rounds to 128.
    EXPECT_EQ(video_uploads(textures), (std::vector<VideoUpload>{{video, {1, 1}, {128}}})) << "a smaller place";
    textures.show_video(video, {3, 2});
    // Each of the three columns covers 4/3 source columns. The middle one takes two thirds of a
    // black and two thirds of a yellow column, hence 128; the outer ones stay pure.
    EXPECT_EQ(video_uploads(textures), (std::vector<VideoUpload>{{video, {3, 2}, {0, 128, 255, 0, 128, 255}}}))
        << "scaled again from the kept picture, not from the one-pixel texture";
    textures.show_video(video, {1920, 1080});
    EXPECT_EQ(video_uploads(textures), (std::vector<VideoUpload>{{video, {4, 2}, {0, 0, 255, 255, 0, 0, 255, 255}}}))
        << "never above its own size";

    textures.set_video(video, black_then_yellow());
    EXPECT_EQ(video_uploads(textures), std::vector<VideoUpload>{}) << "a new picture waits until it is shown";
    // The size equals that of the last upload, so only the new picture can cause this one.
    textures.show_video(video, {4, 2});
    EXPECT_EQ(video_uploads(textures).size(), 1u) << "a new picture at the same size";

    textures.set_video(video, {});
    textures.show_video(video, {4, 2});
    EXPECT_EQ(video_uploads(textures), std::vector<VideoUpload>{}) << "an empty picture keeps the last";
    textures.free(video);
    // After the free, neither showing nor setting may bring the texture back: the delta holds the
    // free alone.
    textures.show_video(video, {4, 2});
    textures.set_video(video, black_then_yellow());
    const auto delta = textures.take_delta();
    EXPECT_TRUE(delta.set.empty());
    EXPECT_EQ(delta.free, std::vector<TextureId>{video});
}

// A 4 × 2 video picture of one red.
image::VideoPicture red_picture(std::uint8_t red) {
    auto rgba = std::make_shared<std::vector<std::uint8_t>>();
    for (int i = 0; i < 8; ++i) rgba->insert(rgba->end(), {red, 0, 0, 255});
    return {rgba, {4, 2}};
}

// The shared pixels of the one video upload a take gives.
std::shared_ptr<const std::vector<std::uint8_t>> taken_pixels(TextureManager& textures) {
    // The delta dies on return, so the caller's pointer is the only hold on the pixels left on the
    // test's side.
    const auto delta = textures.take_delta();
    EXPECT_EQ(delta.set.size(), 1u);
    // EXPECT_EQ does not stop the function; without this the access below would read past an empty
    // list.
    if (delta.set.empty()) return nullptr;
    return std::get<image::SharedColorImage>(delta.set[0].second.image).bytes;
}

// Follows the buffer's address over three pictures: a held buffer must be left alone, a released
// one is used again.
TEST(TextureManager, AVideoIsScaledIntoItsLastPixelsOnlyOnceNoDeltaHoldsThem) {
    TextureManager textures;
    const TextureId video = textures.alloc_video("camera", red_picture(10));
    textures.show_video(video, {2, 1});
    auto first = taken_pixels(textures);

    textures.set_video(video, red_picture(20));
    textures.show_video(video, {2, 1});
    auto second = taken_pixels(textures);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "the first delta's pixels are still held";
    EXPECT_EQ((*first)[2], 10) << "and stay as they were";
    EXPECT_EQ((*second)[2], 20);

    // Kept only to compare addresses; it does not own the pixels, so it does not count as a
    // holder.
    const auto* last = second.get();
    first.reset();
    second.reset();  // the painter has uploaded them
    textures.set_video(video, red_picture(30));
    textures.show_video(video, {1, 1});
    const auto third = taken_pixels(textures);
    ASSERT_TRUE(third);
    EXPECT_EQ(third.get(), last) << "the last pixels filled again";
    // Shrinking from 2 × 1 to 1 × 1 also cuts the buffer from 8 bytes to 4, in the order blue,
    // green, red, alpha.
    EXPECT_EQ(*third, (std::vector<std::uint8_t>{0, 0, 30, 255})) << "at the new size";
}

TEST(ImGuiBridge, TextureIdsRoundTripAndAreNeverNull) {
    // The font atlas (managed 0) and user 0 are the edge cases: a plain cast of their number would
    // give a null pointer.
    for (const TextureId id : {TextureId::font_atlas(), TextureId::managed(7), TextureId::user(0), TextureId::user(123456)}) {
        void* imgui_id = ondrel_gl::imgui_bridge::to_imgui(id);
        EXPECT_NE(imgui_id, nullptr);
        EXPECT_EQ(ondrel_gl::imgui_bridge::from_imgui(imgui_id), id);
    }
}

}  // namespace
