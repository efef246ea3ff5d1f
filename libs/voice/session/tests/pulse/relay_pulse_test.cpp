// Runs under tests/support/run-with-pulse: a private daemon with the null sinks
// kestrava_a and kestrava_b.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <thread>

#include "../session_fixture.hpp"
#include "voice/audio/settings.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using voice::VoiceEvent;
using voice::testing::Engine;
using voice::testing::SessionTest;

constexpr float kToneAmplitude = 0.1f;

// Plays a 1 kHz tone once started.
struct Tone {
    std::atomic<bool> on{false};
    double phase = 0.0;
    void fill(float* out, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = on ? kToneAmplitude * static_cast<float>(std::sin(phase)) : 0.0f;
            phase += 2.0 * std::numbers::pi * 1000.0 / 48000.0;
        }
    }
};

// When a sink's monitor last carried sound above -40 dBFS, and first did since it was armed (20 ms windows).
struct Listener {
    std::atomic<int64_t> heard_at_ns{0};
    std::atomic<int64_t> loud_at_ns{0};
    double energy = 0.0;
    size_t count = 0;
    void add(const float* in, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            energy += static_cast<double>(in[i]) * in[i];
            if (++count < 960) continue;
            if (10.0 * std::log10(std::max(energy / count, 1e-10)) > -40.0) {
                const int64_t now = Clock::now().time_since_epoch().count();
                loud_at_ns = now;
                int64_t unheard = 0;
                heard_at_ns.compare_exchange_strong(unheard, now);
            }
            energy = 0.0;
            count = 0;
        }
    }
    // Waits (bounded) until sound arrives; the time from `since`.
    std::optional<Clock::duration> wait_heard(Clock::time_point since, Clock::duration bound) const {
        while (heard_at_ns.load() == 0 && Clock::now() < since + bound) std::this_thread::sleep_for(5ms);
        if (heard_at_ns.load() == 0) return std::nullopt;
        return Clock::time_point(Clock::duration(heard_at_ns.load())) - since;
    }
    // Waits (bounded) until 300 ms passed without sound.
    bool wait_quiet(Clock::duration bound) const {
        const auto until = Clock::now() + bound;
        while (Clock::now() - Clock::time_point(Clock::duration(loud_at_ns.load())) < 300ms && Clock::now() < until)
            std::this_thread::sleep_for(5ms);
        return Clock::now() < until;
    }
};

long long ms(Clock::duration d) { return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

TEST_F(SessionTest, AToneFromOneEnginesMicrophoneReachesTheOthersSpeaker) {
    auto layer = voice::audio::make_pulse_layer();
    ASSERT_TRUE(layer->default_device(voice::audio::Direction::Output)) << "no sound server";
    const voice::audio::StreamConfig mono{1, 48000, voice::audio::SampleFormat::F32};
    Tone tone;
    auto player = layer->build(voice::audio::DeviceInfo{"kestrava_a", ""}, voice::audio::Direction::Output, mono,
                               [&](void* out, size_t n) { tone.fill(static_cast<float*>(out), n); }, {});
    ASSERT_TRUE(player) << player.error().text;
    ASSERT_TRUE((*player)->start());
    Listener listener;
    auto recorder = layer->build(voice::audio::DeviceInfo{"kestrava_b.monitor", ""}, voice::audio::Direction::Input,
                                 mono, [&](void* in, size_t n) { listener.add(static_cast<const float*>(in), n); }, {});
    ASSERT_TRUE(recorder) << recorder.error().text;
    ASSERT_TRUE((*recorder)->start());

    // Both engines of this process use the same devices: the tone's sink as microphone, the other as speaker.
    voice::settings::AudioSettings prefs;
    prefs.input_device = "pulse:kestrava_a.monitor";
    prefs.output_device = "pulse:kestrava_b";
    voice::settings::set_audio_settings(prefs);
    Engine alice, bob;
    auto with_devices = [&] {
        auto o = options();
        o.clock = std::make_shared<voice::ShiftedClock>();
        o.audio_layer = voice::audio::make_pulse_layer();
        return o;
    };
    alice.start(voice::testing::join_as(11), voice::transport::endpoint(server.ws_url()), with_devices());
    bob.start(voice::testing::join_as(22), voice::transport::endpoint(server.ws_url()), with_devices());
    bob.handle().set_self_mute(true);  // only Alice's microphone goes out
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Joined{22}}));
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Joined{11}}));
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Connected{}}));
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
    ASSERT_EQ(listener.heard_at_ns.load(), 0) << "sound on the speaker before the tone";

    // The microphone delivers before the tone starts, so the delays printed are the path's, not the devices' start.
    const auto gate = alice.handle().shared()->audio;
    ASSERT_TRUE(gate);
    for (auto until = Clock::now() + 10s; gate->mic_activity.load() == 0 && Clock::now() < until;)
        std::this_thread::sleep_for(5ms);
    ASSERT_GT(gate->mic_activity.load(), 0u);
    auto started = Clock::now();
    tone.on = true;
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Speaking{11, true}}, 10s));
    const auto first = listener.wait_heard(started, 10s);
    ASSERT_TRUE(first) << "the tone never reached the other engine's speaker";

    // A new spurt once everything runs: the path's own delay.
    tone.on = false;
    ASSERT_TRUE(listener.wait_quiet(10s));
    listener.heard_at_ns = 0;
    started = Clock::now();
    tone.on = true;
    const auto again = listener.wait_heard(started, 10s);
    ASSERT_TRUE(again) << "the second spurt never arrived";
    std::printf("relay: microphone to the other engine's speaker: first tone %lld ms, a later spurt %lld ms\n",
                ms(*first), ms(*again));
    voice::settings::set_audio_settings({});
}

}  // namespace

// The media thread is detached by design: one that is still ending when the
// test process exits leaves OpenSSL's per-thread state behind.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }
