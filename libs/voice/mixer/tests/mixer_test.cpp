/*
 * Drives the mixer by hand, one pop per 20 ms tick, and checks which ticks yield a frame, what
 * stays queued and how the health counters move. Every packet carries the same encoded tone, so a
 * jitter test varies just the sequence numbers and the moment of each push. The last two tests
 * need no fixture: one covers the binding of users to SSRCs, the other the packet length
 * calculation.
 */
#include "voice/mixer/mixer.hpp"

#include <cmath>

#include <gtest/gtest.h>
#include <opus/opus.h>

#include "voice/health/counters.hpp"

namespace {

using voice::mixer::Mixer;

// 20 ms Opus packets of a 1 kHz tone at half scale.
std::vector<uint8_t> tone_packet() {
    // The tone is encoded once, on the first call, and each caller gets its own copy to move into
    // push.
    static const std::vector<uint8_t> packet = [] {
        int error = 0;
        OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_AUDIO, &error);
        std::vector<float> pcm(960);
        // One cycle takes 48 samples, so the 960 samples hold 20 whole cycles.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.5f * std::sin(2 * M_PI * 1000.0 * i / 48000.0);
        std::vector<uint8_t> out(1275);
        const int n = opus_encode_float(encoder, pcm.data(), 960, out.data(), static_cast<opus_int32>(out.size()));
        opus_encoder_destroy(encoder);
        // The buffer was sized for the largest packet; the encoder returns how many bytes it used.
        out.resize(static_cast<size_t>(n));
        return out;
    }();
    return packet;
}

const voice::mixer::VolumeTable kNoVolumes{};

struct MixerTest : testing::Test {
    Mixer mixer;
    void SetUp() override {
        // A failed assertion here keeps the test body from running, so the tests can rely on
        // speakers()[0] being user 7.
        ASSERT_TRUE(mixer.announce(7, 1000));
        // The counters are global and outlive a fixture, while the tests compare them with
        // absolute values.
        voice::health::PACKETS_CONCEALED = 0;
        voice::health::JITTER_RESETS = 0;
        voice::health::LATE_PACKETS_TRIMMED = 0;
    }
    bool pop_has_frame() { return mixer.pop_with_volumes(kNoVolumes).frame.has_value(); }
};

TEST_F(MixerTest, FirstPacketPlaysAfterTwoTicksOfPrebuffer) {
    mixer.push(1000, 10, tone_packet());
    EXPECT_FALSE(pop_has_frame());
    EXPECT_FALSE(pop_has_frame());
    auto third = mixer.pop_with_volumes(kNoVolumes);
    EXPECT_TRUE(third.frame.has_value());
    EXPECT_TRUE(third.voice);
    EXPECT_EQ(mixer.speakers()[0].speaking, true);
}

TEST_F(MixerTest, EightQueuedPacketsSkipThePrebuffer) {
    for (uint16_t seq = 0; seq < 8; ++seq) mixer.push(1000, seq, tone_packet());
    EXPECT_TRUE(pop_has_frame());
}

// Pops 1 and 2 are prebuffer, pop 3 plays packet 0, and pops 4 to 6 stand in for the missing 1, 2
// and 3. Pop 7 gives nothing and clears the expected sequence, so the next packet can start
// afresh.
TEST_F(MixerTest, ThreeLossesAreConcealedThenTheSpeakerStops) {
    mixer.push(1000, 0, tone_packet());
    pop_has_frame();
    pop_has_frame();
    EXPECT_TRUE(pop_has_frame());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pop_has_frame()) << "concealment " << i;
    EXPECT_EQ(voice::health::PACKETS_CONCEALED.load(), 3u);
    EXPECT_FALSE(pop_has_frame());
    EXPECT_FALSE(mixer.speakers()[0].expected.has_value());
}

TEST_F(MixerTest, FourthMissJumpsToTheNearestQueuedPacket) {
    for (uint16_t seq : {0, 1}) mixer.push(1000, seq, tone_packet());
    for (int i = 0; i < 4; ++i) pop_has_frame();  // two prebuffer ticks, then 0 and 1
    mixer.push(1000, 6, tone_packet());
    mixer.push(1000, 9, tone_packet());
    for (int i = 0; i < 3; ++i) pop_has_frame();  // 2, 3, 4 concealed
    EXPECT_TRUE(pop_has_frame());                 // miss 4 resynchronises to 6
    EXPECT_EQ(mixer.speakers()[0].expected, uint16_t{7});
    // Still three: the fourth miss played packet 6 and was not counted as a concealment.
    EXPECT_EQ(voice::health::PACKETS_CONCEALED.load(), 3u);
}

// Nothing is popped here, so the expected sequence stays at 100 until the jump. The distance from
// it decides: 99 lies behind, 131 is still inside the window of 32, and 132 is outside and empties
// the queue before it is stored.
TEST_F(MixerTest, PushDropsOldDuplicateAndResetsOnAJump) {
    mixer.push(1000, 100, tone_packet());
    mixer.push(1000, 100, tone_packet());
    mixer.push(1000, 99, tone_packet());
    EXPECT_EQ(mixer.speakers()[0].packets.size(), 1u);
    mixer.push(1000, 131, tone_packet());  // 31 ahead: queued
    EXPECT_EQ(mixer.speakers()[0].packets.size(), 2u);
    mixer.push(1000, 132, tone_packet());  // 32 ahead: a jump
    EXPECT_EQ(mixer.speakers()[0].packets.size(), 1u);
    EXPECT_EQ(mixer.speakers()[0].expected, uint16_t{132});
    EXPECT_EQ(voice::health::JITTER_RESETS.load(), 1u);
    // These 31 packets join 132 and fill the queue to kMaxQueued; the last, 163, is 31 ahead and
    // so still no jump.
    for (uint16_t seq = 133; seq < 164; ++seq) mixer.push(1000, seq, tone_packet());
    EXPECT_EQ(mixer.speakers()[0].packets.size(), 32u);
}

TEST_F(MixerTest, LongBacklogTrimsOnePacketAfterTwentyFiveStrikes) {
    for (uint16_t seq = 0; seq < 32; ++seq) mixer.push(1000, seq, tone_packet());
    uint16_t next = 32;
    for (int tick = 0; tick < 25; ++tick) {
        // The pop must come first: with 0 expected, packet 32 would be 32 ahead and count as a
        // jump. After the pop it is 31 ahead, and the queue is back at 32 for the next tick.
        pop_has_frame();
        mixer.push(1000, next++, tone_packet());
    }
    EXPECT_EQ(voice::health::LATE_PACKETS_TRIMMED.load(), 1u);
}

TEST_F(MixerTest, VolumesAndClamping) {
    ASSERT_TRUE(mixer.announce(8, 2000));
    voice::mixer::VolumeTable loud{};
    loud[0] = {7, 300};
    loud[1] = {8, 200};
    for (uint16_t seq = 0; seq < 8; ++seq) {
        mixer.push(1000, seq, tone_packet());
        mixer.push(2000, seq, tone_packet());
    }
    auto popped = mixer.pop_with_volumes(loud);
    ASSERT_TRUE(popped.frame);
    float peak = 0;
    for (float s : *popped.frame) peak = std::max(peak, std::fabs(s));
    // Two amplified half-scale tones add up to more than full scale, so a peak of exactly 1.0
    // shows the limit at work.
    EXPECT_FLOAT_EQ(peak, 1.0f);
}

TEST(MixerAnnounce, BindingRules) {
    Mixer mixer;
    ASSERT_TRUE(mixer.announce(1, 10));
    EXPECT_EQ(mixer.announce(2, 10).error(), "Voice SSRC belongs to another participant");
    // A new SSRC for a known user replaces the old one in the same entry, as the next two checks
    // show.
    ASSERT_TRUE(mixer.announce(1, 11));
    ASSERT_EQ(mixer.speakers().size(), 1u);
    EXPECT_EQ(mixer.speakers()[0].ssrc, 11u);
    // With user 1 this makes 127 speakers, which is kMaxSpeakers. The SSRCs start at 200 and so
    // cannot collide with 11.
    for (uint64_t user = 2; user <= 127; ++user) ASSERT_TRUE(mixer.announce(user, static_cast<uint32_t>(user * 100)));
    EXPECT_EQ(mixer.announce(128, 99999).error(), "Voice decoder budget exceeded");
    EXPECT_EQ(mixer.speakers().size(), 127u);
    EXPECT_FALSE(mixer.pop_with_volumes(kNoVolumes).frame);
}

TEST(PacketSamples, TocTable) {
    struct Case {
        std::vector<uint8_t> payload;
        uint32_t samples;
    };
    // The low two bits of the first byte are the code; with code 3 the low six bits of the next
    // byte count the frames. The last case is 63 frames of 120 samples, 7560 in all, cut to 5760.
    const Case cases[] = {
        {{}, 960},
        {{0xF8, 0xFF, 0xFE}, 960},        // CELT 20 ms, code 0
        {{0x0B << 3 | 1, 0}, 5760},       // SILK 60 ms, two frames
        {{0xFB, 0x05}, 4800},             // CELT 20 ms, code 3, five frames
        {{0xFB}, 960},                    // code 3 without count byte
        {{0xE3, 0x3F}, 5760},             // code 3, 63 frames, capped
    };
    for (const auto& c : cases) EXPECT_EQ(voice::mixer::packet_samples(c.payload), c.samples);
}

}  // namespace
