/*
 * Checks the encoder's rate and thread rules on plain numbers, then encodes a two-tone picture at
 * a smaller size and decodes the result to compare brightness. The decoder is the project's own
 * H.264 receiver, so the round trip covers scaling, colour conversion and the bitstream together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "voice/screen/screen_encoder.hpp"
#include "voice/video/h264_decoder.hpp"

using namespace voice::screen;

TEST(ScreenEncoder, RatesAndRebuilds) {
    EXPECT_EQ(clamp_bit_rate(100'000, 4'000'000), 250'000u);
    EXPECT_EQ(clamp_bit_rate(9'000'000, 4'000'000), 4'000'000u);
    // A drop of 12.5 % or a rise of 22.5 % keeps the encoder; a drop of 15 % or a rise of 25 %
    // rebuilds it.
    struct Case {
        uint32_t current, target;
        bool rebuild;
    } cases[] = {{4'000'000, 3'500'000, false}, {4'000'000, 4'900'000, false}, {4'000'000, 3'400'000, true},
                 {4'000'000, 5'000'000, true},  {4'000'000, 4'000'000, false}};
    for (const auto& c : cases) EXPECT_EQ(needs_rebuild(c.current, c.target), c.rebuild) << c.target;
    // The thread count stays within 2 and 8, even for a negative processor count.
    EXPECT_EQ(encoder_threads(-1), 2);
    EXPECT_EQ(encoder_threads(1), 2);
    EXPECT_EQ(encoder_threads(16), 8);
}

TEST(ScreenEncoder, EncodesAScaledPictureThatDecodes) {
    // 400 × 300 pattern into a 320 × 240 share: left half white, right half dark grey.
    RawFrame picture{std::vector<uint8_t>(400 * 300 * 4), 1600, 400, 300};
    for (size_t y = 0; y < 300; ++y)
        for (size_t x = 0; x < 400; ++x) {
            const uint8_t level = x < 200 ? 255 : 40;
            uint8_t* p = &picture.pixels[y * 1600 + x * 4];
            p[0] = p[1] = p[2] = level;
        }
    const Settings settings{SourceId(Display{1}), 320, 240, 30, true, false};
    auto encoder = SoftwareEncoder::create(settings, 1'000'000);
    ASSERT_TRUE(encoder) << encoder.error();
    auto decoder = voice::video_receive::open_h264_decoder();
    ASSERT_TRUE(decoder);
    bool decoded = false;
    for (int i = 0; i < 3; ++i) {
        auto frame = (*encoder)->encode(picture, i == 0);
        ASSERT_TRUE(frame) << frame.error();
        if (i == 0) {
            EXPECT_TRUE(frame->keyframe);
            ASSERT_GE(frame->data.size(), 4u);
            // In the four-byte code 00 00 00 01 these two bytes are 0 and 1.
            EXPECT_EQ(frame->data[2] | frame->data[3], 1);  // a start code
        }
        // Empty data is a valid result, not a failure: no frame came out for this picture.
        if (frame->data.empty()) continue;
        const auto outcome = decoder->decode(frame->data);
        if (outcome.kind != voice::video_receive::DecodeOutcome::Kind::picture) continue;
        decoded = true;
        const auto& out = outcome.picture;
        EXPECT_EQ(out.width, 320u);
        EXPECT_EQ(out.height, 240u);
        EXPECT_NEAR(out.luma[120 * out.luma_stride + 40], 235, 4);
        // Limited-range luma for grey 40: (8,800 + 128) >> 8 = 34, plus 16 gives 50. White gives
        // 219 + 16 = 235 in the same way. The tolerance of 4 allows for lossy coding.
        EXPECT_NEAR(out.luma[120 * out.luma_stride + 280], ((40 * 220 + 128) >> 8) + 16, 4);
    }
    // The loop skips rounds without a picture, so this makes sure the checks inside ran at least
    // once.
    EXPECT_TRUE(decoded);
    EXPECT_FALSE((*encoder)->encode(RawFrame{{}, 0, 0, 0}, false));
}
