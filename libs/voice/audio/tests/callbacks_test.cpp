/*
 * Checks the sample path of the device callbacks from the inside out: sample conversion,
 * resampling and downmixing first, then the speaker source, and finally whole capture and playback
 * callbacks over real rings and a gate. Expected values are exact sample positions and counts,
 * which follow from 960-sample frames at 48 kHz. The health counters are global to the process, so
 * tests read them first and compare the difference. Rings are shared by pointer, which lets a test
 * look at the same queue that the callback fills or drains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "voice/audio/callbacks.hpp"

namespace voice::audio {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

TEST(SampleConversion, CaptureFormatsToFloat) {
    // Values that are not finite become silence, while a finite value beyond full scale is
    // clamped, as 1.5 to 1.0.
    EXPECT_EQ(to_f32<float>(NAN), 0.0f);
    EXPECT_EQ(to_f32<float>(INFINITY), 0.0f);
    EXPECT_EQ(to_f32<float>(1.5f), 1.0f);
    EXPECT_EQ(to_f32<int16_t>(-32768), -1.0f);
    // Integers are divided by their negative full scale: 16384 / 32768 = 0.5, and −32768 gives
    // exactly −1.0.
    EXPECT_EQ(to_f32<int16_t>(16384), 0.5f);
    EXPECT_EQ(to_f32<uint16_t>(0x8000), 0.0f);
    EXPECT_EQ(to_f32<uint16_t>(0), -1.0f);
    EXPECT_EQ(to_f32<int32_t>(INT32_MIN), -1.0f);
    EXPECT_NEAR(to_f32<int32_t>(1 << 30), 0.5f, 1e-7);
}

TEST(SampleConversion, PlaybackFloatToFormats) {
    // 1.0 scaled by 2^31 is one more than int32_t can hold, so the result must saturate instead of
    // overflowing.
    EXPECT_EQ(from_f32<int32_t>(1.0f), 2147483647);
    EXPECT_EQ(from_f32<int32_t>(-1.0f), INT32_MIN);
    EXPECT_EQ(from_f32<int32_t>(NAN), 0);
    EXPECT_EQ(from_f32<int16_t>(1.0f), 32767);
    EXPECT_EQ(from_f32<int16_t>(-2.0f), -32768);
    // 0.99999 × 32768 is about 32767.67, which is cut to 32767; −0.00002 × 32768 is about −0.66,
    // which is cut to 0.
    EXPECT_EQ(from_f32<int16_t>(0.99999f), 32767);
    EXPECT_EQ(from_f32<int16_t>(-0.00002f), 0);  // truncates toward zero
    EXPECT_EQ(from_f32<uint16_t>(NAN), 0x8000);
    EXPECT_EQ(from_f32<uint16_t>(0.0f), 0x8000);
    EXPECT_EQ(from_f32<uint16_t>(1.0f), 0xFFFF);
    EXPECT_EQ(from_f32<float>(-3.0f), -1.0f);
}

struct RateCase {
    uint32_t rate;
    uint64_t step, denominator;
    size_t phases, taps;
};

TEST(Resampler, ParametersForDeviceRates) {
    // step / denominator is the device rate over 48000 in lowest terms: 44100 / 48000 = 147 / 160.
    // There is one phase per denominator step up to 1024, as the 44099 case shows. Above 48 kHz
    // the 64 taps grow with the ratio: 88200 / 48000 = 1.8375, and 64 × 1.8375 = 117.6 gives 118.
    const RateCase cases[] = {{8000, 1, 6, 6, 64},         {22050, 147, 320, 320, 64}, {44100, 147, 160, 160, 64},
                              {88200, 147, 80, 80, 118},    {96000, 2, 1, 1, 128},      {192000, 4, 1, 1, 256},
                              {44099, 44099, 48000, 1024, 64}};
    for (const auto& c : cases) {
        auto r = mic::Resampler::make(c.rate);
        ASSERT_TRUE(r) << c.rate;
        EXPECT_EQ(r->step(), c.step) << c.rate;
        EXPECT_EQ(r->denominator(), c.denominator) << c.rate;
        EXPECT_EQ(r->phases(), c.phases) << c.rate;
        EXPECT_EQ(r->taps(), c.taps) << c.rate;
    }
    // At 48 kHz there is nothing to convert, so make returns no resampler.
    EXPECT_FALSE(mic::Resampler::make(48000));
}

// Pushes the same value repeatedly and counts the callbacks. The resampler is taken by reference,
// so its position carries over from one call to the next.
size_t outputs_for(mic::Resampler& r, size_t inputs, float value = 0.25f) {
    size_t n = 0;
    for (size_t i = 0; i < inputs; ++i) r.push(value, [&](float) { ++n; });
    return n;
}

TEST(Resampler, OutputCountsPerInputRun) {
    auto r441 = *mic::Resampler::make(44100);
    // 147 inputs span exactly 160 outputs. The same count in three periods running shows that no
    // fraction is lost at a period's end.
    for (int period = 0; period < 3; ++period) EXPECT_EQ(outputs_for(r441, 147), 160u);
    auto r96 = *mic::Resampler::make(96000);
    std::vector<size_t> per_input;
    for (int i = 0; i < 6; ++i) per_input.push_back(outputs_for(r96, 1));
    // Two inputs make one output here, and the output comes with the first of each pair.
    EXPECT_EQ(per_input, (std::vector<size_t>{1, 0, 1, 0, 1, 0}));
    auto r44099 = *mic::Resampler::make(44099);
    EXPECT_EQ(outputs_for(r44099, 44099), 48000u);
}

TEST(Resampler, FirstSampleFillsHistorySoThereIsNoRampFromZero) {
    auto r = *mic::Resampler::make(44100);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) r.push(0.5f, [&](float s) { out.push_back(s); });
    for (float s : out) EXPECT_NEAR(s, 0.5f, 1e-5);
    r.reset();
    out.clear();
    r.push(-0.25f, [&](float s) { out.push_back(s); });
    // The first push after a reset must already give an output, at the new level and with no trace
    // of the earlier 0.5.
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out.front(), -0.25f, 1e-5);
}

// The right channel is the negated left, so equal weights cancel to silence. For the first 4800
// samples (100 ms) the mix stays near zero; after that the weights are 1 and 0, and the output
// equals the left channel.
TEST(Downmix, InvertedStereoDropsTheRightChannelAfter100ms) {
    mic::Downmix mix(2, 48000);
    float worst_early = 0.0f;
    std::vector<float> late;
    for (int i = 0; i < 9600; ++i) {
        float s = static_cast<float>(0.5 * std::sin(kTwoPi * 440.0 * i / 48000.0));
        float y = mix.mix(std::array<float, 2>{s, -s});
        if (i < 4800)
            worst_early = std::max(worst_early, std::abs(y));
        else
            late.push_back(y - s);
    }
    EXPECT_LT(worst_early, 1e-6);
    for (float d : late) ASSERT_NEAR(d, 0.0f, 1e-6);
    EXPECT_EQ(mix.weights()[0], 1.0f);
    EXPECT_EQ(mix.weights()[1], 0.0f);
}

TEST(Downmix, QuietChannelIsLeftOutAndSilenceKeepsWeights) {
    mic::Downmix quiet(2, 48000);
    for (int i = 0; i < 4800; ++i) {
        float s = static_cast<float>(0.5 * std::sin(kTwoPi * 300.0 * i / 48000.0));
        quiet.mix(std::array<float, 2>{s * 0.01f, s});  // left 40 dB quieter
    }
    EXPECT_EQ(quiet.weights()[0], 0.0f);
    EXPECT_EQ(quiet.weights()[1], 1.0f);

    mic::Downmix silent(2, 48000);
    // 1e-5 is about −100 dBFS. Although one channel is louder than the other, the level is too low
    // to judge by, and the equal starting weights stay.
    for (int i = 0; i < 9600; ++i) silent.mix(std::array<float, 2>{1e-5f, 0.0f});
    EXPECT_EQ(silent.weights()[0], 0.5f);
    EXPECT_EQ(silent.weights()[1], 0.5f);
}

std::shared_ptr<Gate> live_gate() {
    auto gate = std::make_shared<Gate>();
    gate->media_up = true;
    gate->ready_epoch = 1;
    return gate;
}

TEST(CaptureCallback, FramesOverflowAndActivity) {
    auto gate = live_gate();
    auto ring = make_ring(2);
    CaptureState state(gate, 2, 48000, ring);
    // 8192 / 32768 = 0.25, the value expected in the popped frame. The ring has room for two of
    // the four frames; the other two are the overrun.
    std::vector<int16_t> buffer(960 * 2 * 4 + 1, 8192);  // four frames of stereo plus a partial one
    uint32_t overruns = health::MIC_OVERRUNS.load();
    capture_callback<int16_t>(state, buffer);
    EXPECT_EQ(ring->read_available(), 2u);
    EXPECT_EQ(health::MIC_OVERRUNS.load(), overruns + 1);  // two frames lost, counted once
    // exchange both reads the request and clears it.
    EXPECT_TRUE(gate->mic_resync.exchange(false));
    EXPECT_EQ(gate->mic_activity.load(), 1u);
    Frame frame;
    ASSERT_TRUE(ring->pop(frame));
    EXPECT_EQ(frame[0], 0.25f);

    gate->mic_paused = true;
    capture_callback<int16_t>(state, buffer);
    EXPECT_EQ(gate->mic_activity.load(), 2u);  // activity counts whatever the gate says
    // One of the two frames was popped above, so one left means that the paused callback added
    // nothing.
    EXPECT_EQ(ring->read_available(), 1u);
    EXPECT_EQ(state.writer.fill(), 0u);
}

// The rings are declared before the source because members are initialised in that order and the
// source is built from them.
struct SpeakerFixture {
    SpeakerRings rings{make_ring(16), make_ring(3), make_ring(16)};
    SpeakerSource source{rings, 48000};

    void queue(size_t frames, float value) {
        Frame f;
        f.fill(value);
        for (size_t i = 0; i < frames; ++i) rings.voice->push(f);
    }
    std::vector<float> play(size_t samples) {
        std::vector<float> out(samples);
        for (auto& s : out) s = source.next_sample();
        return out;
    }
};

// With a single frame queued, a whole period of 960 zeros is played first. The resampling step
// then adds one sample of delay, so 0.5 first appears at index 961.
TEST(SpeakerSource, OneQueuedFrameWaitsOneFramePeriod) {
    SpeakerFixture f;
    f.queue(1, 0.5f);
    auto out = f.play(962);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[960], 0.0f);  // one sample late at step 1.0
    EXPECT_EQ(out[961], 0.5f);
    EXPECT_EQ(f.rings.reference->read_available(), 1u);  // the silent period was played and referenced
}

TEST(SpeakerSource, BacklogTrimsToBelowTwelveAndQuietFrames) {
    SpeakerFixture f;
    uint32_t trimmed = health::PLAYBACK_FRAMES_TRIMMED.load();
    f.queue(16, 0.5f);
    f.play(2);
    // 16 frames are trimmed by 4 to 12, and one of those is taken to play, which leaves 11.
    EXPECT_EQ(f.rings.voice->read_available(), 11u);
    EXPECT_EQ(health::PLAYBACK_FRAMES_TRIMMED.load(), trimmed + 4);

    SpeakerFixture quiet;
    quiet.queue(6, 0.001f);
    quiet.queue(1, 0.5f);
    quiet.play(2);
    // Of 7 queued frames, three quiet ones are skipped and a fourth is played, which leaves 3.
    EXPECT_EQ(quiet.rings.voice->read_available(), 3u);  // quiet frames skipped while 4 or more remain
}

TEST(SpeakerSource, ShortGapCountsAndFirstStartDoesNot) {
    SpeakerFixture f;
    uint32_t gaps = health::PLAYBACK_GAPS.load();
    f.queue(2, 0.5f);
    f.play(2 * 960 + 1);
    EXPECT_EQ(health::PLAYBACK_GAPS.load(), gaps);
    f.play(960 * 2);  // two empty refills
    f.queue(2, 0.5f);
    f.play(960);
    // Two empty refills in a row followed by new audio are one gap, not two.
    EXPECT_EQ(health::PLAYBACK_GAPS.load(), gaps + 1);
}

TEST(PlaybackCallback, PausedU16WritesMidScaleAndPartialChunkIsFilled) {
    auto gate = live_gate();
    SpeakerRings rings{make_ring(16), make_ring(3), make_ring(16)};
    PlaybackState state(gate, 2, SpeakerSource(rings, 48000));
    Frame f;
    f.fill(0.5f);
    rings.voice->push(f);
    rings.voice->push(f);
    gate->speaker_paused = true;
    // Seven samples are three stereo pairs and a stray one. They start as 1, so a sample the
    // callback left unwritten would show.
    std::vector<uint16_t> buffer(7, 1);
    playback_callback<uint16_t>(state, std::span<uint16_t>(buffer));
    for (auto s : buffer) EXPECT_EQ(s, 0x8000);
    // Pausing still drains the queue, so old audio is not heard after the pause ends.
    EXPECT_EQ(rings.voice->read_available(), 0u);

    gate->speaker_paused = false;
    rings.voice->push(f);
    rings.voice->push(f);
    std::vector<int16_t> out(2 * 962 + 1);
    playback_callback<int16_t>(state, std::span<int16_t>(out));
    EXPECT_EQ(out[2 * 961], 16384);
    EXPECT_EQ(out[2 * 961 + 1], 16384);
    // The stray last sample gets the value of its chunk's first channel: 0.5 × 32768 = 16384.
    EXPECT_EQ(out[2 * 962], 16384);
}

}  // namespace
}  // namespace voice::audio
