/*
 * Builds animations from generated frames and checks what AnimationBuilder keeps: how many frames,
 * with which end times, and in which form. Small frames stay whole images; those from 16,384
 * pixels go into a compressed store as key frames and deltas in YUV, and are rebuilt on request.
 * The expected pixels of stored frames are therefore passed through the same YUV conversion first.
 * ByteArea, the growing memory block, is tested alone.
 */
#include "media/animation.hpp"

#include <gtest/gtest.h>

namespace kestrava::video {
namespace {

ColorImage solid(size_t w, size_t h, uint8_t level, uint8_t alpha = 255) {
    ColorImage image{{w, h}, std::vector<uint8_t>(w * h * 4, level)};
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = alpha;
    return image;
}

// A frame whose content tells its number: a different grey per frame and a moving mark.
ColorImage numbered(size_t w, size_t h, int n) {
    // The level wraps past 255, frame 52 getting 4, but as 5 shares no factor with 256
    // neighbouring frames still differ.
    ColorImage image = solid(w, h, static_cast<uint8_t>(n * 5));
    // The mark moves on one pixel per frame and starts over at the last pixel, so the index stays
    // inside the image.
    image.rgba[(size_t(n) % (w * h)) * 4] = 255;
    return image;
}

// The list may not be empty: finish then returns an error, and the result is dereferenced
// unchecked.
std::shared_ptr<Animation> built(std::vector<ColorImage> frames, uint64_t budget, uint64_t delay = 10) {
    AnimationBuilder builder;
    for (auto& frame : frames) builder.push(std::move(frame), delay);
    return *builder.finish(budget);
}

// 127 × 129 is one pixel short of the limit. Of the stored frames, 0, 32 and 64 are key frames by
// count and 70 by its new shape, since a delta needs a predecessor of the same size; 71 is a delta
// again.
TEST(FrameStore, FramesFrom16384PixelsAreStoredWithAKeyFrameEvery32) {
    auto small = built({solid(127, 129, 9), solid(127, 129, 9)}, 150);  // 16,383 pixels
    EXPECT_EQ(small->store.count(), 0u);
    EXPECT_EQ(small->frames.size(), 2u);

    std::vector<ColorImage> frames;
    for (int n = 0; n < 70; ++n) frames.push_back(numbered(128, 128, n));  // 16,384 pixels
    frames.push_back(numbered(64, 256, 70));                                // same pixels, another shape
    frames.push_back(numbered(64, 256, 71));
    auto stored = built(std::move(frames), 150);
    ASSERT_EQ(stored->store.count(), 72u);
    EXPECT_TRUE(stored->frames.empty());
    for (size_t i = 0; i < 72; ++i)
        EXPECT_EQ(stored->store.entry(i).delta, !(i % 32 == 0 || i == 70)) << i;
}

// The order of the requests matters, because the frame rebuilt last is held and the counts depend
// on it. Going forward continues from the held frame; going back has to start at the key frame. A
// number past the end gives the last frame.
TEST(FrameStore, FramesAreRebuiltFromTheHeldFrameOrTheKeyFrame) {
    std::vector<ColorImage> frames;
    for (int n = 0; n < 10; ++n) frames.push_back(numbered(128, 128, n));
    auto animation = built(frames, 150);
    const auto& store = animation->store;
    auto expect_frame = [&](uint64_t asked, int shown) {
        auto frame = animation->frame(asked);
        const auto expected = from_yuv(to_yuv(numbered(128, 128, shown)));
        EXPECT_EQ(frame->rgba, expected.rgba) << asked;
    };
    expect_frame(3, 3);
    uint64_t before = store.decompressions();
    expect_frame(5, 5);
    EXPECT_EQ(store.decompressions() - before, 2u);  // frames 4 and 5
    before = store.decompressions();
    expect_frame(2, 2);
    EXPECT_EQ(store.decompressions() - before, 3u);  // again from frame 0
    expect_frame(1000, 9);
}

// The 12 bytes are one brightness value per pixel. The two colour planes have half the width and
// height, rounded up: 2 × 2 each for 4 × 3 pixels. One pixel that isn't opaque adds 12 bytes of
// alpha.
TEST(FrameStore, AnAlphaPlaneOnlyWhenAPixelIsNotOpaque) {
    const auto opaque = to_yuv(solid(4, 3, 100));
    EXPECT_EQ(opaque.bytes.size(), 12u + 2 * 2 * 2);
    auto one = solid(4, 3, 100);
    one.rgba[7] = 254;
    const auto with_alpha = to_yuv(one);
    EXPECT_EQ(with_alpha.bytes.size(), 12u + 2 * 2 * 2 + 12);
    const auto back = from_yuv(with_alpha);
    EXPECT_EQ(back.pixel(1, 0)[3], 254);
    // Premultiplied colour can't exceed its alpha, yet rounding in the conversion could push it
    // over.
    EXPECT_LE(back.pixel(1, 0)[0], 254);  // never above its alpha
    EXPECT_EQ(from_yuv(opaque).pixel(3, 2), (std::array<uint8_t, 4>{100, 100, 100, 255}));
}

// 40,000 bytes stay below the 65,536 limit and 80,000 pass it; the bytes written before the move
// must come along.
TEST(ByteArea, MovesIntoAMappingFrom64KiB) {
    ByteArea area;
    std::vector<uint8_t> block(40000, 1);
    area.append(block.data(), block.size());
    EXPECT_FALSE(area.mapped());
    area.append(block.data(), block.size());
    EXPECT_TRUE(area.mapped());
    EXPECT_EQ(area.capacity(), kFirstMappingBytes);
    EXPECT_EQ(area.used(), 80000u);
    EXPECT_EQ(area.data()[79999], 1);

    ByteArea large;
    std::vector<uint8_t> big(40u << 20, 2);
    large.append(big.data(), big.size());
    EXPECT_EQ(large.capacity(), 40u << 20);
    large.append(block.data(), block.size());  // grows by doubling
    EXPECT_EQ(large.capacity(), 80u << 20);
    // This lies 10 bytes into the second append, so the new bytes directly follow the first 40
    // MiB.
    EXPECT_EQ(large.data()[(40u << 20) + 10], 1);
}

// The step is the frame count over the budget, rounded up. 300 / 150 gives 2 and keeps 150 frames;
// a single frame more makes it 3 and leaves 101.
TEST(AnimationBuilder, ThinsToTheBudgetKeepingEveryFramesTime) {
    std::vector<ColorImage> frames;
    for (int n = 0; n < 301; ++n) frames.push_back(solid(2, 2, uint8_t(n)));
    auto even = built(std::vector<ColorImage>(frames.begin(), frames.begin() + 300), 150);
    ASSERT_EQ(even->frames.size(), 150u);
    EXPECT_EQ(even->frames[1]->pixel(0, 0)[0], 2);  // frames 0, 2, 4 …
    EXPECT_EQ(even->times[0], 20u);                  // ends with frame 1
    EXPECT_EQ(even->times[149], 3000u);

    auto odd = built(frames, 150);
    ASSERT_EQ(odd->frames.size(), 101u);  // c = 3
    EXPECT_EQ(odd->times[99], 3000u);
    EXPECT_EQ(odd->times[100], 3010u);  // the last one covers only frame 300

    AnimationBuilder empty;
    EXPECT_EQ(empty.finish(150).error(), "no frames");
}

// 10 + 20 ends the first kept frame at 30, 30 + 40 the second at 100, and the last 50 at 150, so
// the total length is unchanged.
TEST(AnimationBuilder, ASkippedFramesDelayGoesToTheFrameBeforeIt) {
    AnimationBuilder builder;
    builder.set_stride(2);
    for (uint64_t delay : {10, 20, 30, 40, 50}) builder.push(solid(2, 2, uint8_t(delay)), delay);
    auto animation = *builder.finish(150);
    ASSERT_EQ(animation->frames.size(), 3u);
    EXPECT_EQ(animation->times, (std::vector<uint64_t>{30, 100, 150}));
    // What was counted as being decoded has to be given back by the end, or the count would creep
    // up from one animation to the next.
    EXPECT_EQ(decoding_bytes().load(), 0u);
}

TEST(AnimationBuilder, StoredFramesAreRestoredAfterThinningAndStills) {
    std::vector<ColorImage> frames;
    for (int n = 0; n < 40; ++n) frames.push_back(numbered(128, 128, n));
    auto animation = built(frames, 10);  // c = 4: frames 0, 4, … 36
    ASSERT_EQ(animation->frame_count(), 10u);
    EXPECT_EQ(animation->frame(9)->rgba, from_yuv(to_yuv(numbered(128, 128, 36))).rgba);
    auto still = animation->still();
    EXPECT_EQ(still->frame_count(), 1u);
    // The still has no length of its own, so its end time is 0, and a request for frame 5 gets the
    // one frame there is.
    EXPECT_EQ(still->times, (std::vector<uint64_t>{0}));
    EXPECT_EQ(still->frame(5)->rgba, from_yuv(to_yuv(numbered(128, 128, 0))).rgba);
}

}  // namespace
}  // namespace kestrava::video
