/*
 * Exercises a cache that turns decoded images into textures and frees those left idle. A request
 * enters through the registry, reaches LruTextures, gets its pixels from the FixedImages loader in
 * the same registry and ends as an upload in the TextureManager. Tests judge the result by the
 * returned ids, the cache's size and the manager's delta. Taking a delta empties it, so each check
 * sees only what happened since the one before. Time moves only when a test advances the clock,
 * and sweeping happens during requests.
 */
#include "media/lru_textures.hpp"

#include <gtest/gtest.h>

#include "media/registry.hpp"
#include "media/tests/pipeline_fixture.hpp"

namespace kestrava::net_images {
namespace {

using namespace std::chrono_literals;
using ondrel::image::MipmapMode;
using ondrel::image::TextureFilter;
using ondrel::image::TextureOptions;


// Every byte is 255, so the picture is opaque white at four bytes per pixel.
media::SharedImage picture(size_t w, size_t h) {
    return std::make_shared<const ondrel::image::ColorImage>(
        ondrel::image::ColorImage{{w, h}, std::vector<uint8_t>(w * h * 4, 255)});
}

class LruTexturesTest : public testing::Test {
protected:
    // Both are added under their interface type, one as the source of pixels and the other as the
    // source of textures.
    LruTexturesTest() {
        registry.add(std::shared_ptr<media::ImageLoader>(images));
        registry.add(std::static_pointer_cast<media::TextureLoader>(textures));
    }
    // An answer of another kind marks the test as failed but does not stop it; the caller then
    // gets an empty TextureReady.
    media::TextureReady ready(std::string_view uri, TextureOptions options = {}) {
        auto answer = registry.load_texture(uri, options);
        EXPECT_TRUE(std::holds_alternative<media::TextureReady>(answer)) << uri;
        return std::holds_alternative<media::TextureReady>(answer) ? std::get<media::TextureReady>(answer)
                                                                   : media::TextureReady{};
    }
    // This takes the whole delta, so uploads not yet looked at are discarded along with the list
    // of freed ids.
    std::vector<ondrel::TextureId> freed() { return manager.take_delta().free; }

    // Members are built in this order and destroyed in reverse: the clock, the manager and
    // others_swept must exist before textures, whose constructor and sweep callback use them.
    media_fixtures::StepClock clock;
    ondrel::textures::TextureManager manager;
    std::shared_ptr<media_fixtures::FixedImages> images = std::make_shared<media_fixtures::FixedImages>();
    int others_swept = 0;
    std::shared_ptr<LruTextures> textures =
        std::make_shared<LruTextures>(manager, clock.clock(), [this] { ++others_swept; });
    media::Registry registry;
};

TEST_F(LruTexturesTest, AStillImageKeepsOnlyItsTextureAndIsFreedWhenIdle) {
    const std::string uri = "https://cdn.example/a.png";
    images->answers[uri] = picture(3, 2);
    const auto first = ready(uri);
    EXPECT_EQ(first.size, (media::Size{3, 2}));
    // Once the texture exists the decoded pixels are no longer needed, so the cache tells the
    // image loader to forget them.
    EXPECT_EQ(images->forgotten, (std::vector<std::string>{uri}));
    EXPECT_EQ(ready(uri).id, first.id);
    // 3 x 2 pixels at 4 bytes each make 24; the second request added nothing.
    EXPECT_EQ(textures->byte_size(), 24u);

    // Emoji stay 600 s, everything else 45 s (requests every 5 s keep the clock honest).
    const std::string emoji = "https://cdn.example/emojis/9.png";
    images->answers[emoji] = picture(1, 1);
    ready(emoji);
    images->answers["https://cdn.example/tick.png"] = picture(1, 1);
    // Nine steps of 5 s bring a.png to its 45 s limit, while tick.png is renewed at each step and
    // stays.
    for (int i = 0; i < 9; ++i) {
        clock.advance(5s);
        ready("https://cdn.example/tick.png");
    }
    EXPECT_EQ(textures->size(), 2u);  // a.png went after 45 s
    const auto gone = freed();
    EXPECT_NE(std::find(gone.begin(), gone.end(), first.id), gone.end());
    // Another 111 steps make 555 s, which with the first 45 s gives the emoji's 600 s.
    for (int i = 0; i < 111; ++i) {
        clock.advance(5s);
        ready("https://cdn.example/tick.png");
    }
    EXPECT_EQ(textures->size(), 1u);  // the emoji went after 600 s
    // The callback runs along with the cache's own sweeps, about once for each of the 120 steps.
    EXPECT_GT(others_swept, 100);
}

TEST_F(LruTexturesTest, ALongPauseCountsAsTenSeconds) {
    for (const char* uri : {"https://cdn.example/p.png", "https://cdn.example/emojis/p.png", "https://cdn.example/t.png"})
        images->answers[uri] = picture(1, 1);
    ready("https://cdn.example/p.png");
    ready("https://cdn.example/emojis/p.png");
    for (int i = 0; i < 8; ++i) {  // sweeps every 5 s: p and the emoji end up idle 40 s
        clock.advance(5s);
        ready("https://cdn.example/t.png");
    }
    EXPECT_EQ(textures->size(), 3u);
    clock.advance(70s);
    ready("https://cdn.example/t.png");  // the 70 s gap counts as 10: idle 50 s
    EXPECT_EQ(textures->size(), 2u);
    // With the source now pending, a kept texture would still answer ready. Pending for p.png
    // therefore proves its texture is gone, and the emoji's ready answer proves that 50 s did not
    // reach its longer limit.
    images->answers["https://cdn.example/p.png"] = media::Pending{};
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_texture("https://cdn.example/p.png")));
    EXPECT_TRUE(std::holds_alternative<media::TextureReady>(registry.load_texture("https://cdn.example/emojis/p.png")));
}

TEST_F(LruTexturesTest, FramesOfOneAnimationShareATexture) {
    // The part before #vframe= names the animation, so these two addresses map to one cache entry.
    const std::string key = "https://cdn.example/a.gif?";
    images->answers[key + "#vframe=3"] = picture(2, 2);
    images->answers[key + "#vframe=4"] = media::Pending{};
    TextureOptions nearest{.minification = TextureFilter::nearest};
    const auto three = ready(key + "#vframe=3", nearest);
    EXPECT_EQ(ready(key + "#vframe=4", nearest).id, three.id);  // 4 pending: 3 stays
    images->answers[key + "#vframe=4"] = picture(4, 1);
    const auto four = ready(key + "#vframe=4", nearest);
    EXPECT_EQ(four.id, three.id);
    EXPECT_EQ(four.size, (media::Size{4, 1}));
    const auto delta = manager.take_delta();
    // The pending request uploaded nothing, so there is one upload for each decoded frame. The
    // second replaces the first under the same id, even though the size went from 2x2 to 4x1.
    ASSERT_EQ(delta.set.size(), 2u);
    EXPECT_EQ(delta.set[1].first, three.id);
    EXPECT_TRUE(images->forgotten.empty());  // frames are not forgotten after upload
}

TEST_F(LruTexturesTest, OptionsAreAdjustedForStillImagesAndForgetCoversThemAll) {
    const std::string uri = "https://cdn.example/o.png";
    images->answers[uri] = picture(1, 1);
    ready(uri);
    ready(uri, TextureOptions{.minification = TextureFilter::nearest});
    auto delta = manager.take_delta();
    ASSERT_EQ(delta.set.size(), 2u);
    // A still image gets linear mipmaps by default, but none with nearest minification; an
    // animation frame below gets none even with default options.
    EXPECT_EQ(delta.set[0].second.options.mipmap_mode, MipmapMode::linear);
    EXPECT_EQ(delta.set[1].second.options.mipmap_mode, MipmapMode::none);
    const std::string frame = "https://cdn.example/f.gif?#vframe=0";
    images->answers[frame] = picture(1, 1);
    ready(frame);
    EXPECT_EQ(manager.take_delta().set[0].second.options.mipmap_mode, MipmapMode::none);

    // Each set of options has its own texture, so forgetting one address frees two ids and leaves
    // only the animation frame.
    textures->forget(uri);
    EXPECT_EQ(textures->size(), 1u);
    EXPECT_EQ(freed().size(), 2u);
    // The entry was loaded with ?#vframe=0 at the end; the plain address is enough to find it.
    textures->forget("https://cdn.example/f.gif");  // its animation key
    EXPECT_EQ(textures->size(), 0u);
}

TEST_F(LruTexturesTest, WhileHeldOnlyStillImagesWithMipmapsWait) {
    const std::string still = "https://cdn.example/s.png", sharp = "https://cdn.example/n.png";
    const std::string frame = "https://cdn.example/f.gif?#vframe=0";
    for (const auto& uri : {still, sharp, frame}) images->answers[uri] = picture(2, 2);
    textures->hold_mipmapped();
    // The default options would give this still image mipmaps, so it must wait, while the nearest
    // one and the frame need none and upload at once.
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_texture(still)));
    ready(sharp, TextureOptions{.minification = TextureFilter::nearest});
    ready(frame);
    EXPECT_EQ(images->forgotten, (std::vector<std::string>{sharp}));  // the held one stays decoded

    // The result tells whether a request was turned away during the hold, so that the caller knows
    // a new request is worthwhile.
    EXPECT_TRUE(textures->release_mipmapped());
    EXPECT_EQ(ready(still).size, (media::Size{2, 2}));
    EXPECT_FALSE(textures->release_mipmapped());  // nothing waited since
}

TEST_F(LruTexturesTest, NoLoaderAndLoaderErrorsLeaveNoEntry) {
    // FixedImages answers NotSupported for an address it does not know, which leaves the registry
    // without a loader for it.
    EXPECT_EQ(std::get<media::LoadError>(registry.load_texture("https://x/none.png")).message, media::kNoLoader);
    images->answers["https://x/bad.png"] = media::LoadError{"damaged PNG image"};
    EXPECT_EQ(std::get<media::LoadError>(registry.load_texture("https://x/bad.png")).message, "damaged PNG image");
    // Neither failure may leave an entry behind, or a later request could find it.
    EXPECT_EQ(textures->size(), 0u);
}

// A #vframe= marker counts after a plain k too, but a bare number counts only after .gif, and it
// must be a number.
TEST(FrameBase, OfFrameUrisAndNumberedGifs) {
    EXPECT_EQ(frame_base("k#vframe=2"), "k");
    EXPECT_EQ(frame_base("https://c/a.gif#12"), "https://c/a.gif");
    EXPECT_EQ(frame_base("https://c/a.png#12"), std::nullopt);
    EXPECT_EQ(frame_base("https://c/a.gif#x"), std::nullopt);
    EXPECT_EQ(frame_base("https://c/a.gif"), std::nullopt);
}

}  // namespace
}  // namespace kestrava::net_images
