// Runs under tests/support/run-with-pulse: a private daemon with the null sinks
// kestrava_a and kestrava_b.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "voice/audio/audio.hpp"
#include "voice/audio/settings.hpp"

namespace voice::audio {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Peak value; the sine's RMS is 0.1 / sqrt(2), about -23 dBFS, which both meters must show within
// 3 dB.
constexpr float kToneAmplitude = 0.1f;

struct ToneSource {
    // Carried across calls so that consecutive blocks join without a jump; at 1 kHz a period is 48
    // samples.
    double phase = 0.0;
    void fill(float* out, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = kToneAmplitude * static_cast<float>(std::sin(phase));
            phase += 2.0 * std::numbers::pi * 1000.0 / 48000.0;
        }
    }
};

// RMS level over the last 100 ms the sink's monitor delivered.
struct LevelMeter {
    // Atomic because the recorder's callback writes it while the test body reads it; energy and
    // count are touched only by add.
    std::atomic<float> level_db{-100.0f};
    double energy = 0.0;
    size_t count = 0;
    void add(const float* in, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            energy += static_cast<double>(in[i]) * in[i];
            if (++count == 4800) {
                // The 1e-10 floor keeps log10 away from zero, so pure silence reads -100 dB, the
                // same as the starting value.
                level_db = static_cast<float>(10.0 * std::log10(std::max(energy / count, 1e-10)));
                energy = 0.0;
                count = 0;
            }
        }
    }
};

TEST(MicTestUnderPulse, PlaysTheMicrophoneBackAndStopsWhenNobodyReads) {
    auto layer = make_pulse_layer();
    const StreamConfig mono{1, 48000, SampleFormat::F32};
    // Signal path: tone to kestrava_a, its monitor as the microphone, MicTest, kestrava_b, then
    // that sink's monitor into heard. The tone and the meter are declared before the streams whose
    // callbacks refer to them, so they are destroyed after them.
    ToneSource tone;
    auto sink_a = layer->default_device(Direction::Output);
    ASSERT_TRUE(sink_a) << "no sound server";
    auto player = layer->build(DeviceInfo{"kestrava_a", ""}, Direction::Output, mono,
                               [&](void* out, size_t n) { tone.fill(static_cast<float*>(out), n); }, {});
    ASSERT_TRUE(player) << player.error().text;
    ASSERT_TRUE((*player)->start());
    LevelMeter heard;
    auto recorder = layer->build(DeviceInfo{"kestrava_b.monitor", ""}, Direction::Input, mono,
                                 [&](void* in, size_t n) { heard.add(static_cast<const float*>(in), n); }, {});
    ASSERT_TRUE(recorder) << recorder.error().text;
    ASSERT_TRUE((*recorder)->start());

    settings::AudioSettings prefs;
    prefs.input_device = "pulse:kestrava_a.monitor";
    prefs.output_device = "pulse:kestrava_b";
    settings::set_audio_settings(prefs);
    auto errors = std::make_shared<settings::ErrorSlot>();
    auto test = settings::MicTest::start(errors);
    float expected_db = 20.0f * std::log10(kToneAmplitude / std::sqrt(2.0f));

    // The settings page reads the level every 33 ms; the tone must come through both paths. The
    // microphone's meter can trail the monitor's by a block, so wait for each.
    auto deadline = Clock::now() + 10s;
    // Starts out of range, so the loop polls at least once even if the monitor already shows the
    // tone.
    float mic_level = -100.0f;
    auto off = [&](float level) { return std::abs(level - expected_db) > 3.0f; };
    while (Clock::now() < deadline && (off(heard.level_db.load()) || off(mic_level))) {
        mic_level = test.poll_level(*errors);
        std::this_thread::sleep_for(33ms);
    }
    ASSERT_EQ(errors->get(), nullptr);
    EXPECT_NEAR(heard.level_db.load(), expected_db, 3.0f);
    EXPECT_NEAR(mic_level, expected_db, 3.0f);
    std::printf("tone %.1f dBFS, heard %.1f dBFS, meter %.1f dB\n", expected_db, heard.level_db.load(), mic_level);

    // Nobody reads any more: the test ends about 2 s later.
    auto last_read = Clock::now();
    while (!test.gate()->stopped.load() && Clock::now() - last_read < 6s) std::this_thread::sleep_for(20ms);
    // Either the gate stopped or the 6 s limit ran out, which keeps a failure from hanging; the
    // window of 1.5 to 3.5 s leaves room for scheduling around the 2 s.
    auto ended_after = Clock::now() - last_read;
    EXPECT_TRUE(test.gate()->stopped.load());
    EXPECT_GT(ended_after, 1500ms);
    EXPECT_LT(ended_after, 3500ms);
    // The settings outlive this test body, so the defaults go back for whatever runs next in the
    // process.
    settings::set_audio_settings({});
}

}  // namespace
}  // namespace voice::audio
