/*
 * Checks decoding from bytes to finished animation: the limits read out of an animation key, the
 * delay rules per format, the stride that thins long files, and the fitting of frames to the
 * limits. Small files built by the fixtures go through decode_animation, and the helpers it relies
 * on are also tried alone. Frame times are running end times in milliseconds, not single delays.
 */
#include "media/animated_decode.hpp"

#include <gtest/gtest.h>

#include "media/tests/image_fixtures.hpp"

namespace kestrava::video {
namespace {

namespace fx = media_fixtures;
using Size = std::array<std::size_t, 2>;

// The first two values are the size limits. A thumb size is cut to them side by side: 500x200
// within 400x300 gives 400x200, with 75 as third value in place of 150. An effect size is held
// between 1 and 640 in these cases, while -5 and a thumb without a height fall back to the plain
// limits.
TEST(DecodeParams, LimitsCarriedByTheKey) {
    struct Case {
        const char* key;
        DecodeParams params;
    } cases[] = {
        {"https://c/a.gif?", {400, 300, 150}},
        {"https://c/e.png#@effect=0", {1, 1100, 150}},
        {"https://c/e.png#@effect=700", {640, 1100, 150}},
        {"https://c/e.png#@effect=-5", {400, 300, 150}},
        {"https://c/a.gif?#@thumb=500x200", {400, 200, 75}},
        {"https://c/a.gif?#@thumb=160x160~~", {160, 160, 75}},
        {"https://c/a.gif?#@thumb=160", {400, 300, 150}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_params(c.key, 400, 300), c.params) << c.key;
}

// The delay is the quotient in milliseconds: 250/2 gives 125. For GIF, 10 ms and less become 100,
// but 11 stays; the other formats are raised to at least 16. A zero denominator can't be divided
// by and has fixed answers, 100 and 40.
TEST(AnimatedDecode, DelaysOfEachFormat) {
    struct Case {
        uint64_t numerator, denominator, gif, webp;
    } cases[] = {{0, 1, 100, 16}, {10, 1, 100, 16}, {11, 1, 11, 16}, {16, 1, 16, 16},
                 {17, 1, 17, 17}, {5, 0, 100, 40}, {250, 2, 125, 125}};
    for (const auto& c : cases) {
        EXPECT_EQ(gif_delay(c.numerator, c.denominator), c.gif) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(webp_apng_delay(c.numerator, c.denominator), c.webp) << c.numerator << "/" << c.denominator;
    }
}

// Spreading 150 frames over 1000 would take a stride of 7. With 3 the animation is cut short
// instead: a kept frame lasts 3 × 100 ms, and 150 of them end at 45000.
TEST(AnimatedDecode, AThousandFrameGifKeeps150FramesAtStride3) {
    const std::string gif = fx::gif(4, 2, 1000, 0);  // delays of 0: 100 ms each
    EXPECT_EQ(gif_frame_count(gif), 1000u);
    EXPECT_EQ(stride_for(1000, 150), 3u);
    auto animation = decode_animation("https://c/a.gif?", gif);
    ASSERT_TRUE(animation) << animation.error();
    ASSERT_EQ((*animation)->frame_count(), 150u);
    EXPECT_EQ((*animation)->times.front(), 300u);
    EXPECT_EQ((*animation)->times.back(), 45000u);  // 450 frames read, the last 550 never
    // Retained frame 1 is source frame 3: pixel (1,0) has palette index 1 + 0 + 3.
    EXPECT_EQ((*animation)->frame(1)->pixel(1, 0), (std::array<uint8_t, 4>{4, 251, 2, 255}));
    EXPECT_EQ((*animation)->frame(0)->pixel(0, 0)[3], 0);  // index 0 is transparent
}

// 1000 × 500 is scaled by 0.4 under both keys, which keeps its shape; 100 × 50 already fits and
// isn't enlarged.
TEST(AnimatedDecode, FramesAreFittedToTheLimits) {
    auto thumb = decode_animation("https://c/a.gif?#@thumb=500x200", fx::gif(1000, 500, 1));
    ASSERT_TRUE(thumb) << thumb.error();
    EXPECT_EQ((*thumb)->frame(0)->size, (Size{400, 200}));
    auto plain = decode_animation("https://c/a.gif?", fx::gif(1000, 500, 1));
    EXPECT_EQ((*plain)->frame(0)->size, (Size{400, 200}));
    auto small = decode_animation("https://c/a.gif?", fx::gif(100, 50, 1));
    EXPECT_EQ((*small)->frame(0)->size, (Size{100, 50}));

    // A flat colour stays flat through the filter.
    std::vector<uint8_t> grey(30 * 10 * 4, 77);
    // The width decides the scale, 7/30, so the height is 10 × 7/30 = 2.33, rounded to 2.
    auto fitted = fit_frame(30, 10, grey, 7, 7);
    EXPECT_EQ(fitted.size, (Size{7, 2}));
    for (size_t i = 0; i < fitted.rgba.size(); ++i) EXPECT_NEAR(fitted.rgba[i], i % 4 == 3 ? 77 : 41, 1) << i;  // 77 premultiplied by 77 in linear light
    // Weights that don't add up to 1 would brighten or darken the picture.
    for (const auto& axis : resample_weights(30, 7)) {
        float sum = 0;
        for (float w : axis.weights) sum += w;
        EXPECT_NEAR(sum, 1.0f, 1e-5);
    }
}

TEST(AnimatedDecode, AnimatedPngFramesAndDelays) {
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t level : {10, 20, 30}) frames.emplace_back(6 * 4 * 4, level);
    // Alpha is made opaque because premultiplying would otherwise change the grey levels compared
    // below.
    for (auto& frame : frames)
        for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
    const std::string file = fx::apng(6, 4, frames, 1, 100);  // 10 ms: shown as 16 ms
    EXPECT_EQ(apng_frame_count(file), 3u);
    auto animation = decode_animation("https://c/s.png", file);
    ASSERT_TRUE(animation) << animation.error();
    ASSERT_EQ((*animation)->frame_count(), 3u);
    EXPECT_EQ((*animation)->times, (std::vector<uint64_t>{16, 32, 48}));
    EXPECT_EQ((*animation)->frame(2)->pixel(5, 3), (std::array<uint8_t, 4>{30, 30, 30, 255}));

    auto still = decode_animation("https://c/s.png", fx::png(6, 4, frames[1]));
    ASSERT_TRUE(still);
    // A still picture passes as an animation of one frame that ends at 1000 ms.
    EXPECT_EQ((*still)->times, (std::vector<uint64_t>{1000}));
}

TEST(AnimatedDecode, RefusesWhatIsNoAnimation) {
    // The length is given because the text holds NUL bytes, and the literal is split because "f"
    // is a hex digit that "\x18" would otherwise swallow.
    for (std::string bytes : {std::string("GIF"), std::string("\0\0\0\x18" "ftypmp42", 12), std::string("RIFF0000WEBP")})
        EXPECT_EQ(decode_animation("https://c/v", bytes).error(), kUnsupportedVideo);
    EXPECT_EQ(webp_frame_count(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), 1u);
    EXPECT_FALSE(gif_frame_count("GIF89a"));
    // A GIF cut off at 60 bytes is an error, not a shorter animation.
    EXPECT_FALSE(decode_animation("https://c/broken.gif", fx::gif(4, 4, 3).substr(0, 60)));
    auto webp = decode_animation("https://c/s.webp", fx::webp(3, 3, fx::pattern(3, 3)));
    ASSERT_TRUE(webp) << webp.error();
    EXPECT_EQ((*webp)->frame_count(), 1u);
}

}  // namespace
}  // namespace kestrava::video
