/*
 * Checks the microphone's path frame by frame: the processing chain, automatic gain, voice gate
 * and capture pacer, then the settings that steer them. Most inputs are synthetic frames of a
 * known level, so the expected gains and thresholds can be worked out by hand. Gain, gate and
 * pacer objects carry state from frame to frame, which makes the order of calls within a test part
 * of what it checks. The settings are global, so tests that change them restore the defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "voice/audio/capture_pacer.hpp"
#include "voice/audio/level.hpp"
#include "voice/audio/mic_chain.hpp"
#include "voice/audio/settings.hpp"
#include "voice/audio/voice_gate.hpp"

namespace voice {
namespace {

using audio::Frame;

// A sine at the given RMS level in dBFS.
Frame tone(float level_db, double hz = 440.0, size_t offset = 0) {
    // A sine's peak is √2 times its RMS: −30 dB is 0.0316 RMS and a peak of about 0.0447. Passing
    // offsets that grow by 960 joins successive frames into one unbroken wave.
    Frame f;
    double amplitude = std::pow(10.0, level_db / 20.0) * std::sqrt(2.0);
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * (i + offset) / 48000.0));
    return f;
}

// Applies the switches for one scope and puts the defaults back at its end, also when a failing
// ASSERT leaves the test early.
struct ChainSwitches {
    ChainSwitches(bool echo, bool agc, bool isolation, float volume = 1.0f) {
        settings::AudioSettings s;
        s.echo_cancellation = echo;
        s.automatic_gain_control = agc;
        s.voice_isolation = isolation;
        s.input_volume = volume;
        settings::set_audio_settings(s);
    }
    ~ChainSwitches() { settings::set_audio_settings({}); }
};

TEST(MicChain, AllStagesOffLeaveTheFrameBitIdentical) {
    ChainSwitches off(false, false, false);
    mic::MicChain chain;
    Frame f = tone(-30);
    // A NaN would be changed by a stage that cleans or limits samples. It also never equals
    // itself, which is why the frames are compared as bytes.
    f[3] = NAN;
    Frame before = f;
    EXPECT_EQ(mic::process_capture(chain, f), 0.0f);
    EXPECT_EQ(std::memcmp(f.data(), before.data(), sizeof f), 0);
}

TEST(MicChain, EchoOffThenOnBuildsAFreshProcessorAndDenoiserRuns) {
    mic::MicChain chain;
    {
        // Its end restores the defaults, so the frame after this block runs with echo cancellation
        // and isolation off. That call must drop both processors.
        ChainSwitches on(true, false, true);
        Frame f = tone(-30);
        mic::process_render(chain, f);
        mic::process_capture(chain, f);
        ASSERT_TRUE(chain.echo);
        ASSERT_TRUE(chain.denoiser);
        for (float s : f) ASSERT_TRUE(std::isfinite(s) && std::abs(s) <= 1.0f);
    }
    Frame f = tone(-30);
    mic::process_capture(chain, f);
    EXPECT_FALSE(chain.echo);
    EXPECT_FALSE(chain.denoiser);
    mic::process_render(chain, f);  // off: nothing is built
    EXPECT_FALSE(chain.echo);
}

TEST(AutoGain, ClimbsOneDbAFrameToTwentyAndHolds) {
    mic::AutoGain agc;
    agc.reset();
    float gain = 0.0f;
    for (int i = 1; i <= 20; ++i) {
        Frame f = tone(-40, 440.0, i * 960);
        gain = agc.process(f);
        // The gain rises by 1 dB per 20 ms frame, so 20 dB takes 0.4 s. The 180 frames that follow
        // must not move it further.
        ASSERT_NEAR(agc.gain_db, static_cast<float>(i), 1e-4) << i;
    }
    EXPECT_NEAR(gain, 20.0f, 1e-3);
    for (int i = 21; i <= 200; ++i) {
        Frame f = tone(-40, 440.0, i * 960);
        agc.process(f);
    }
    EXPECT_NEAR(agc.gain_db, 20.0f, 1e-3);
}

TEST(AutoGain, SilenceUnchangedAndPeaksLimited) {
    mic::AutoGain agc;
    agc.reset();
    Frame zero{};
    EXPECT_EQ(agc.process(zero), 0.0f);
    for (float s : zero) ASSERT_EQ(s, 0.0f);

    Frame loud = tone(-3.01f);  // peaks at 1.0
    // The loop below leaves the NaN out, so the peak is measured on finite samples.
    loud[10] = NAN;
    agc.process(loud);
    float peak = 0.0f;
    for (float s : loud)
        if (std::isfinite(s)) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 0.891f);
    // The lower bound shows that the peak is brought to about 0.891 (−1 dBFS) and not pushed far
    // below it.
    EXPECT_GT(peak, 0.89f);
}

// The RMS of a constant frame is the value itself, so 0.1 is exactly −20 dBFS.
Frame constant(float value) {
    Frame f;
    f.fill(value);
    return f;
}

TEST(VoiceGate, PreRollOnOpeningAndNoneWhenAlwaysOpen) {
    audio::VoiceGate gate;
    // Starts the gate fully faded out, so that opening it has a ramp to run.
    gate.gain = 0.0f;
    Frame quiet = constant(0.001f);  // −60 dB
    EXPECT_FALSE(gate.process(quiet, true, -40));
    Frame loud = constant(0.1f);  // −20 dB
    EXPECT_TRUE(gate.process(loud, true, -40));
    ASSERT_TRUE(gate.preroll);
    // The fade-in is spent on the quiet frame from before the opening. It takes 240 samples (5
    // ms): the first is scaled by 1/240, and sample 959 is at full gain.
    EXPECT_NEAR(gate.preroll_frame[0], 0.001f / 240.0f, 1e-9);
    EXPECT_NEAR(gate.preroll_frame[959], 0.001f, 1e-9);
    EXPECT_EQ(loud[0], 0.1f);  // the ramp already reached 1.0

    audio::VoiceGate always;
    always.gain = 0.0f;
    Frame q = constant(0.001f);
    always.process(q, true, -40);
    Frame l = constant(0.1f);
    // A gate that is always open has cut nothing off, so there is no earlier frame to replay.
    EXPECT_TRUE(always.process(l, true, audio::VoiceGate::kAlwaysOpen));
    EXPECT_FALSE(always.preroll);
}

TEST(VoiceGate, ThresholdHysteresisAndHangover) {
    Frame at_threshold = constant(0.01f);       // exactly −40 dB
    Frame two_below = constant(0.01f * 0.794f);  // about −42 dB
    audio::VoiceGate closed;
    closed.gain = 0.0f;
    EXPECT_FALSE(closed.process(at_threshold, true, -40));  // at the threshold counts as below
    Frame again = two_below;
    // The same −42 dB frame is refused by a closed gate and kept by an open one, whose threshold
    // is −43 dB.
    EXPECT_FALSE(closed.process(again, true, -40));

    audio::VoiceGate open;
    Frame loud = constant(0.1f);
    open.process(loud, true, -40);
    Frame f = two_below;
    EXPECT_TRUE(open.process(f, true, -40));
    // Still at the full 10, so the frame counted as voice and not as the start of a pause.
    EXPECT_EQ(open.hangover, 10);  // 3 dB lower threshold while open

    audio::VoiceGate fading;
    fading.process(loud, true, -40);
    Frame silence{};
    // Nine silent frames pass while the hangover runs down. The tenth still passes but ends at
    // gain 0, and the eleventh is refused.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(fading.process(silence, true, -40)) << i;
    Frame tenth = constant(0.5f);
    tenth.fill(0.0f);
    EXPECT_TRUE(fading.process(tenth, true, -40));  // fades out
    EXPECT_EQ(fading.gain, 0.0f);
    Frame eleventh{};
    EXPECT_FALSE(fading.process(eleventh, true, -40));
}

// The least the pacer needs from a queue: pop, which returns false when empty. Popped frames stay
// in the vector, so what remains is frames.size() − head.
struct VectorQueue {
    std::vector<Frame> frames;
    size_t head = 0;
    bool pop(Frame& f) {
        if (head == frames.size()) return false;
        f = frames[head++];
        return true;
    }
};

TEST(CapturePacer, PreviewAfterStallAndLookAhead) {
    VectorQueue queue;
    for (int i = 0; i < 40; ++i) queue.frames.push_back(constant(static_cast<float>(i)));
    capture::CapturePacer pacer;
    auto newest = pacer.preview(queue);
    ASSERT_TRUE(newest);
    // One preview takes at most 16 frames, 0 to 15, and returns the last of them. The other 24 of
    // the 40 wait for later calls.
    EXPECT_EQ((*newest)[0], 15.0f);
    EXPECT_EQ(queue.frames.size() - queue.head, 24u);

    VectorQueue one;
    one.frames.push_back(constant(7.0f));
    capture::CapturePacer ahead;
    // The first call takes the frame but holds it back, the second hands it out, and the third
    // finds nothing.
    EXPECT_FALSE(ahead.next(one, true, false));
    auto held = ahead.next(one, true, false);
    ASSERT_TRUE(held);
    EXPECT_EQ((*held)[0], 7.0f);
    EXPECT_FALSE(ahead.next(one, true, false));
}

TEST(AudioSettings, StoredValuesAndDeviceVersion) {
    settings::AudioSettings s;
    s.output_volume = 3.5f;
    s.input_volume = NAN;
    s.sensitivity = -20.5f;
    s.output_device = "pulse:speaker";
    uint64_t version = settings::DEVICE_VERSION.load();
    settings::set_audio_settings(s);
    // Values out of range are clamped, as 3.5 to 2.0, while NaN becomes the neutral volume 1.0.
    // The sensitivity is stored as a whole number, −20.5 as −21, with −80 as its lowest value.
    EXPECT_EQ(settings::OUTPUT_VOLUME.load(), 2.0f);
    EXPECT_EQ(settings::INPUT_VOLUME.load(), 1.0f);
    EXPECT_EQ(settings::SENSITIVITY.load(), -21);
    EXPECT_EQ(settings::DEVICE_VERSION.load(), version + 1);
    s.sensitivity = -100.0f;
    s.output_volume = 0.5f;
    settings::set_audio_settings(s);
    EXPECT_EQ(settings::SENSITIVITY.load(), -80);
    EXPECT_EQ(settings::DEVICE_VERSION.load(), version + 1);  // same ids: no reopen
    EXPECT_EQ(settings::preferred_devices().second, "pulse:speaker");
    settings::set_audio_settings({});
    // Clearing the output id is a change of device as well, so the version rises once more.
    EXPECT_EQ(settings::DEVICE_VERSION.load(), version + 2);
}

TEST(AudioSettings, PushToTalkMovesBetweenOneAndTwoOnly) {
    settings::TRANSMIT_MODE = 0;
    settings::set_push_to_talk_pressed(true);
    // In mode 0 the key has no effect. Pressing turns 1 into 2, and releasing turns 2 back into 1.
    EXPECT_EQ(settings::TRANSMIT_MODE.load(), 0);
    settings::TRANSMIT_MODE = 1;
    settings::set_push_to_talk_pressed(true);
    EXPECT_EQ(settings::TRANSMIT_MODE.load(), 2);
    settings::set_push_to_talk_pressed(false);
    EXPECT_EQ(settings::TRANSMIT_MODE.load(), 1);
    settings::TRANSMIT_MODE = 0;
}

}  // namespace
}  // namespace voice
