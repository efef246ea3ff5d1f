/*
 * Tests the colour conversion, the hardware encoder where one exists, and the whole software path
 * from picture to decoded output. All three use solid() pictures, whose expected colours are known
 * in advance. The pipeline test carries each encoded unit through SPS normalising, packets and
 * reassembly to a decoder thread, then waits on that thread's counters before it reads the output.
 */
#include "voice/screen/video_encoder.hpp"

#include <gtest/gtest.h>

#include "voice/screen/convert.hpp"
#include "voice/screen/raw_frame.hpp"

#include "voice/video/decoder.hpp"
#include "voice/video/packetize.hpp"
#include "voice/video/receive.hpp"
#include "voice/video/sps.hpp"

namespace voice::video_encode {
namespace {

// Rows are packed with a stride of width * 4, and the bytes of each pixel are in the order blue,
// green, red, alpha.
screen::RawFrame solid(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r) {
    screen::RawFrame frame{std::vector<uint8_t>(size_t{width} * height * 4), width * 4, width, height};
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = b;
        frame.pixels[i + 1] = g;
        frame.pixels[i + 2] = r;
        frame.pixels[i + 3] = 255;
    }
    return frame;
}

// The encoders' input: the screen converter at the picture's own size.
TEST(Encoder, BgraToYuvLimitedRange) {
    struct Case {
        uint8_t b, g, r, y, u, v;
    };
    // The expected values are BT.601 limited range: black has Y 16, white Y 235, and red gives 82,
    // 90, 240.
    for (const Case& c : {Case{0, 0, 0, 16, 128, 128}, Case{255, 255, 255, 235, 128, 128}, Case{0, 0, 255, 82, 90, 240}}) {
        // A 4 by 4 picture has 16 luma bytes and 2 by 2 samples for each chroma plane. I420
        // therefore has U at 16 to 19 and V at 20 to 23, while NV12 interleaves them from 16 on.
        std::vector<uint8_t> i420(16 + 8), nv12(16 + 8);
        const auto picture = solid(4, 4, c.b, c.g, c.r);
        ASSERT_TRUE(screen::convert::bgra_to_yuv420(screen::view(picture), 4, 4, true, i420));
        ASSERT_TRUE(screen::convert::bgra_to_yuv420(screen::view(picture), 4, 4, false, nv12));
        EXPECT_EQ(i420[0], c.y);
        EXPECT_EQ(i420[16], c.u);
        EXPECT_EQ(i420[20], c.v);
        EXPECT_EQ((std::array{nv12[16], nv12[17]}), (std::array{c.u, c.v}));
    }
}

TEST(Encoder, HardwareEncoderWithoutARenderNodeIsUnavailable) {
    // A negative width is refused before the module is asked, so this holds with or without a
    // device.
    EXPECT_EQ(create_hardware_encoder({.width = -2, .height = 2}).error(), "Hardware video encoding is unavailable");
    auto encoder = create_hardware_encoder({.width = 320, .height = 240, .bitrate = 1'000'000});
    // Having no device is a valid outcome, so the test passes here as long as the error is the
    // agreed one.
    if (!encoder) {
        EXPECT_EQ(encoder.error(), "Hardware video encoding is unavailable");
        return;
    }
    // A machine with VA-API: the encoder gives access units a decoder takes.
    EXPECT_STREQ((*encoder)->name(), "VA-API (hardware)");
    const auto first = (*encoder)->encode(solid(320, 240, 0, 0, 255), true);
    ASSERT_TRUE(first.has_value()) << first.error();
}

// Encoder, SPS rewrite, packetiser, reorder and assembly, decoder thread: the
// own camera's path to a remote tile, without the network.
TEST(Encoder, OpenH264FramesTravelThePipelineToAnOutput) {
    auto encoder = create_openh264_encoder({.width = 160, .height = 120, .fps = 30, .bitrate = 500'000});
    ASSERT_TRUE(encoder.has_value()) << encoder.error();
    auto output = std::make_shared<video_receive::Output>();
    auto spawned = video_receive::spawn_decoder(output);
    ASSERT_TRUE(spawned.has_value());
    auto& decoding = spawned->first;
    video_receive::Receivers receivers;
    // The 500 announced here is the number given to packetize and push_timed below; frames then
    // come back with their user.
    ASSERT_TRUE(receivers.announce(9, 500));
    // Six values below the end of the 16-bit range, so that sequence numbers can wrap to 0 during
    // the run.
    uint16_t seq = 65530;
    const auto now = video_receive::Clock::now();
    int offered = 0;
    for (int i = 0; i < 8; ++i) {
        auto encoded = (*encoder)->encode(solid(160, 120, 0, 0, 255), i == 0);
        ASSERT_TRUE(encoded.has_value()) << encoded.error();
        // The encoder may skip a picture, which is no error; such a picture is not counted in
        // offered.
        if (encoded->access_unit.empty()) continue;
        EXPECT_EQ(encoded->keyframe, video_codec::is_keyframe(encoded->access_unit));
        if (i == 0) {
            EXPECT_TRUE(encoded->keyframe);
        }
        auto normalized = video_sps::normalize(encoded->access_unit);
        ASSERT_TRUE(normalized.has_value());
        // An empty optional means that there is no rewritten unit, and the encoder's own bytes are
        // sent.
        const auto& unit = *normalized ? **normalized : encoded->access_unit;
        // At 30 frames a second one frame lasts 90000 / 30 = 3000 ticks of the RTP video clock.
        auto packets = video::packetize(unit, seq, static_cast<uint32_t>(i * 3000), 500);
        ASSERT_TRUE(packets.has_value()) << packets.error();
        for (const auto& packet : *packets) {
            auto frame = receivers.push_timed(500, packet.seq(), static_cast<uint32_t>(i * 3000), packet.marker(),
                                              packet.payload, now);
            // A frame comes out only when a packet completes it; the packets before that one yield
            // nothing.
            if (!frame) continue;
            // Read before the access unit is moved into the decoder.
            const bool keyframe = video_codec::is_keyframe(frame->access_unit);
            ASSERT_TRUE(receivers.accept(frame->user, keyframe));
            ASSERT_EQ(decoding.offer(std::move(frame->access_unit), frame->user, keyframe), true);
            ++offered;
        }
    }
    ASSERT_GT(offered, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Failures count too, so a decoding error ends the wait at once and shows up in the next check
    // instead of using up the ten seconds.
    while (decoding.counters().decoded.load() + decoding.counters().failed.load() < static_cast<uint64_t>(offered) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    EXPECT_EQ(decoding.counters().decoded.load(), static_cast<uint64_t>(offered));
    const auto latest = output->latest();
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->width, 160u);
    // Red is the first byte here, although it is the third in the captured picture. The margin of
    // 25 allows for loss in conversion and coding.
    const auto& px = *latest->pixels;
    EXPECT_GT(px[0], 230);  // red survives the round trip
    EXPECT_LT(px[1], 25);
    EXPECT_LT(px[2], 25);
}

}  // namespace
}  // namespace voice::video_encode
