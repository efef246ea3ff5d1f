/*
 * Pins down the sample clean-up, the energy test and the threshold choice with small hand-made
 * frames whose results can be worked out on paper.
 */
#include "voice/session/voice_frame.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace voice::transport;

TEST(VoiceFrame, MonoBecomesEqualStereoWithNonFiniteSilenced) {
    voice::audio::Frame frame;
    frame.fill(0.5f);
    frame[1] = NAN;
    frame[2] = 3.0f;
    frame[3] = -INFINITY;
    // Input sample i lands at 2i and 2i + 1, so the altered samples 1, 2 and 3 are checked at 2, 4
    // and 6.
    std::array<float, 1920> out{};
    interleave_stereo(frame, out);
    for (size_t i = 0; i < 960; ++i) EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[4], 1.0f);
    EXPECT_EQ(out[6], 0.0f);
}

TEST(VoiceFrame, VoiceAgainstTheThreshold) {
    voice::audio::Frame quiet;
    quiet.fill(0.001f);  // energy 0.00096, about -60 dB a sample
    voice::audio::Frame loud;
    loud.fill(0.1f);
    // At -55 dB the limit is 960 · 10^-5.5, about 0.003, above the quiet frame's 0.00096; at -80
    // dB it is 0.0000096, below it.
    EXPECT_FALSE(is_voice(&quiet, -55.0f));
    EXPECT_TRUE(is_voice(&quiet, -80.0f));
    EXPECT_TRUE(is_voice(&loud, -55.0f));
    // The loud frame's energy is 960 · 0.01 = 9.6, far under the 960 that 0 dB asks for.
    EXPECT_FALSE(is_voice(&loud, 0.0f));
    EXPECT_FALSE(is_voice(nullptr, -80.0f));
    loud[5] = NAN;  // skipped
    EXPECT_TRUE(is_voice(&loud, -55.0f));
}

TEST(VoiceFrame, ThresholdFollowsPushToTalkThenSensitivity) {
    struct Case {
        uint8_t mode;
        int16_t sensitivity;
        float threshold;
    };
    // Mode 0 shows both clamps, modes 1 and 2 ignore the sensitivity, and an unlisted mode such as
    // 7 behaves like 0.
    const Case cases[] = {{0, -55, -55.0f}, {0, -90, -80.0f}, {0, 12, 0.0f},   {1, -55, 0.0f},
                          {2, -55, -80.0f}, {2, 0, -80.0f},   {7, -30, -30.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(voice_threshold_db(c.mode, c.sensitivity), c.threshold) << int(c.mode) << " " << c.sensitivity;
}

}  // namespace
