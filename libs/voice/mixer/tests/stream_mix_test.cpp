/*
 * Pushes frames of one constant value into a stream's channel and ticks the mix by hand, so a
 * single sample of the result tells which frame was played and at what gain. The fixture registers
 * one stream at 100 percent and ticks it as active. The clock test builds its own mix with a fixed
 * time source, which makes the measured offsets exact.
 */
#include "voice/mixer/stream_mix.hpp"

#include <gtest/gtest.h>

namespace {

using namespace voice;
using namespace std::chrono_literals;

// Without timing, a frame is neither dropped as outdated nor measured.
presentation::PlaybackFrame frame_of(float value) {
    presentation::PlaybackFrame frame;
    frame.samples.fill(value);
    return frame;
}

// The registration has to be kept as a member: dropping it would take the stream out of the mix at
// once.
struct StreamMixTest : testing::Test {
    std::shared_ptr<stream_mix::StreamMix> mix = std::make_shared<stream_mix::StreamMix>();
    stream_mix::Volume volume = std::make_shared<std::atomic<uint16_t>>(100);
    std::shared_ptr<stream_mix::FrameChannel> channel;
    std::unique_ptr<stream_mix::Registration> registration;
    void SetUp() override { std::tie(channel, registration) = mix->register_stream(volume); }
    std::optional<audio::Frame> tick(std::optional<audio::Frame> call = std::nullopt, bool suppress = false) {
        return mix->mix(call, true, suppress);
    }
};

TEST_F(StreamMixTest, StartsOnTheThirdFrameThenOneEachTick) {
    channel->push(frame_of(0.1f));
    EXPECT_FALSE(tick());
    channel->push(frame_of(0.2f));
    EXPECT_FALSE(tick());
    channel->push(frame_of(0.3f));
    auto first = tick();
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ((*first)[0], 0.1f);
    // Two frames are left after the first tick, so 0.2 plays next and the new frame waits its
    // turn.
    channel->push(frame_of(0.4f));
    EXPECT_FLOAT_EQ((*tick())[0], 0.2f);
}

TEST_F(StreamMixTest, VolumeSuppressAndClamping) {
    volume->store(250);  // plays at 200 %
    for (int i = 0; i < 3; ++i) channel->push(frame_of(0.3f));
    audio::Frame call;
    call.fill(0.5f);
    auto mixed = tick(call);
    ASSERT_TRUE(mixed);
    EXPECT_FLOAT_EQ((*mixed)[0], 1.0f);  // 0.5 + 0.6, clamped
    EXPECT_FALSE(tick(std::nullopt, true));  // suppress empties the queue
    for (int i = 0; i < 2; ++i) channel->push(frame_of(0.3f));
    EXPECT_FALSE(tick());  // fills again from nothing
    // The two waiting frames and the next push make three, enough to start, so the empty result
    // below comes from the zero volume.
    volume->store(0);
    channel->push(frame_of(0.3f));
    EXPECT_FALSE(tick());
}

// The first tick moves all eight frames out of the channel and plays frame 0, leaving seven
// queued. Frame 8 then fills the queue, and frame 9 makes room for itself by removing frame 1. Ten
// pushes in a row would not work, because the channel itself holds eight.
TEST_F(StreamMixTest, EightQueuedFramesPushOutTheOldest) {
    for (int i = 0; i < 8; ++i) channel->push(frame_of(0.01f * static_cast<float>(i)));
    EXPECT_NEAR((*tick())[0], 0.0f, 1e-6);  // eight queued, the first played
    for (int i = 8; i < 10; ++i) channel->push(frame_of(0.01f * static_cast<float>(i)));
    EXPECT_NEAR((*tick())[0], 0.02f, 1e-6);  // frame 1 was pushed out by frame 9
}

TEST_F(StreamMixTest, NoInputsOrABusyListReturnTheCallFrame) {
    audio::Frame call;
    call.fill(0.25f);
    {
        auto held = mix->lock_inputs();
        for (int i = 0; i < 3; ++i) channel->push(frame_of(0.5f));
        EXPECT_FLOAT_EQ((*mix->mix(call, true, false))[0], 0.25f);
    }
    // The frames pushed above are still in the channel, but without the input nothing reads them.
    registration.reset();
    EXPECT_FALSE(mix->mix(std::nullopt, true, false));
    EXPECT_FLOAT_EQ((*mix->mix(call, true, false))[0], 0.25f);
}

TEST(StreamMixClock, OffsetsAreMeasuredAndSmoothed) {
    presentation::Instant now = std::chrono::steady_clock::time_point{} + 1h;
    // The lambda reads now by reference, and the value stays put, so every tick measures against
    // the same instant.
    auto mix = std::make_shared<stream_mix::StreamMix>([&] { return now; });
    auto [channel, registration] = mix->register_stream(std::make_shared<std::atomic<uint16_t>>(100));
    auto clock = std::make_shared<presentation::Clock>(now - 10s);
    clock->key = 4;
    auto timed = [&](presentation::Instant at, uint64_t generation) {
        auto frame = frame_of(0.1f);
        frame.timing = presentation::Timing{generation, clock, at};
        return frame;
    };
    // Heard 40 ms from now: scheduled 30 ms ago gives 70 ms... build offsets of 10 ms and 26 ms.
    channel->push(timed(now + 30ms, 4));
    // This frame's offset is 40 - 14 = 26 ms; smoothing moves the stored 10000 by 16000 / 16 to
    // 11000.
    channel->push(timed(now + 14ms, 4));
    channel->push(timed(now - 2s, 4));  // measured 2 s: ignored
    channel->push(timed(now, 3));       // an old generation: dropped unplayed
    // This pull drops the frame with key 3 before counting, which leaves exactly the three frames
    // needed to start.
    mix->mix(std::nullopt, true, false);
    EXPECT_EQ(clock->offset_us.load(), 10000);
    mix->mix(std::nullopt, true, false);
    EXPECT_EQ(clock->offset_us.load(), 11000);
    // The 2 s frame is played like the others; its offset of 2.04 s exceeds the limit of one
    // second, so the stored value stays.
    mix->mix(std::nullopt, true, false);
    EXPECT_EQ(clock->offset_us.load(), 11000);
    EXPECT_FALSE(mix->mix(std::nullopt, true, false));
}

}  // namespace
