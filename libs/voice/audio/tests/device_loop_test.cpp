/*
 * Runs the device loop on the test's own thread against a fake audio layer and a manual clock, so
 * minutes of retries pass without real waiting. Each sleep of the loop calls a hook, and there a
 * test plugs in devices, breaks streams or delivers microphone buffers. The recorded sleeps serve
 * twice: they bound the run, and their lengths show the pace of retries. The last tests skip the
 * loop and call Devices::open directly to check the choice of format and device. Settings are
 * global to the process, so what a test changes has to be put back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "voice/audio/fake_layer.hpp"
#include "voice/audio/settings.hpp"

namespace voice::audio {
namespace {

using namespace std::chrono_literals;

FakeLayer::Device device(std::string name) {
    FakeLayer::Device d;
    d.info = {std::move(name), "Device"};
    return d;
}

// Starts from a call that works: media is up, and there is one default speaker and one default
// microphone. A test then changes the part it is about before or during run.
struct LoopFixture : ::testing::Test {
    FakeLayer layer;
    ManualClock clock;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<FrameChannel> capture = std::make_shared<FrameChannel>();
    std::shared_ptr<FrameChannel> playback = std::make_shared<FrameChannel>();
    std::vector<std::string> failures;
    // Upper limit on sleeps for a run. It ends a loop that would otherwise go on for ever; with
    // passes of 5 ms, 200 sleeps are one second.
    size_t max_sleeps = 2000;

    LoopFixture() {
        settings::set_audio_settings({});
        settings::TRANSMIT_MODE = 0;
        layer.add(Direction::Output, device("speaker"));
        layer.add(Direction::Input, device("mic"));
        layer.set_default(Direction::Output, "speaker");
        layer.set_default(Direction::Input, "mic");
        gate->media_up = true;
    }
    ~LoopFixture() override { settings::TRANSMIT_MODE = 0; }

    // Runs the loop; `each` runs at every sleep, after the time advanced.
    void run(std::function<void()> each = {}, bool wait_for_devices = false) {
        // The hook is copied because this lambda stays in the clock after run returns. The limit
        // is tested after the hook, so the hook also sees the last sleep. The sleeps are not
        // cleared here: a second run needs clock.sleeps cleared and a new gate, or it starts
        // already stopped.
        clock.on_sleep = [&, each] {
            if (each) each();
            if (clock.sleeps.size() >= max_sleeps) gate->stopped = true;
        };
        // Returns only after the loop has ended, so assertions after run see the final state.
        // Failure texts are collected instead of shown.
        device_loop({gate, capture, playback, false, [&](std::string text) { failures.push_back(std::move(text)); },
                     &layer, &clock, wait_for_devices});
    }
    // Matches the exact length, which tells 250 ms and 5 s retries apart from ordinary 5 ms
    // passes.
    size_t count_sleeps(std::chrono::milliseconds d) { return std::count(clock.sleeps.begin(), clock.sleeps.end(), d); }

    // One 20 ms buffer of 48 kHz mono from the live microphone, if any.
    void speak(float value) {
        if (auto mic = layer.live(Direction::Input)) {
            std::vector<float> buffer(960, value);
            mic->data(buffer.data(), buffer.size());
        }
    }
};

TEST_F(LoopFixture, SpeakerThatNeverOpensEndsTheCallAfter24Retries) {
    layer.device(Direction::Output, "speaker")->build_fails = ErrorKind::DeviceBusy;
    run();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Could not open speaker device: device is busy; close other audio apps and retry");
    EXPECT_EQ(count_sleeps(250ms), 24u);
    // The total equals the 250 ms count, so the loop slept for nothing but retries: 24 × 250 ms =
    // 6 s before it gave up.
    EXPECT_EQ(clock.sleeps.size(), 24u);
    EXPECT_TRUE(gate->stopped);
}

TEST_F(LoopFixture, AfterASuccessOpenFailuresRetryEvery5sAndNeverEndTheCall) {
    max_sleeps = 400;
    bool broke = false;
    run([&] {
        // Acts once, at the first sleep with an open speaker. Opening must have succeeded before,
        // since that is what separates this case from a call that never had a speaker.
        if (!broke && layer.live(Direction::Output)) {
            broke = true;
            // The build failure is set before the error is raised, so the reopen that the error
            // causes already fails.
            layer.device(Direction::Output, "speaker")->build_fails = ErrorKind::DeviceNotAvailable;
            layer.live(Direction::Output)->error({ErrorKind::Backend, "lost"});
        }
    });
    EXPECT_TRUE(failures.empty());
    EXPECT_GE(count_sleeps(5s), 100u);
    EXPECT_EQ(count_sleeps(250ms), 1u);  // the first reopen after the speaker failure
}

// A call that began without any device (no sound server) waits for one every
// 5 s, saying so, and opens the devices once they appear; the call never ends for it.
TEST_F(LoopFixture, ACallWithoutDevicesWaitsForThemAndOpensThemWhenTheyCome) {
    layer.remove(Direction::Output, "speaker");
    layer.remove(Direction::Input, "mic");
    max_sleeps = 4000;
    bool said_missing = false, plugged = false, opened = false;
    run(
        [&] {
            // Forty waits of 5 s are 200 s of simulated time. The devices arrive during the
            // fortieth, so the next pass finds them and no further 5 s wait is counted below.
            if (!plugged && clock.sleeps.size() == 40) {
                said_missing = NO_AUDIO_DEVICE.load();
                layer.add(Direction::Output, device("speaker"));
                layer.add(Direction::Input, device("mic"));
                plugged = true;
            }
            if (plugged && !opened && layer.live(Direction::Output) && layer.live(Direction::Input)) {
                opened = true;
                EXPECT_FALSE(NO_AUDIO_DEVICE.load()) << "the devices opened";
                // Ends the run here; the limit of 4000 sleeps matters only if the devices are
                // never opened.
                gate->stopped = true;
            }
        },
        true);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(said_missing);
    EXPECT_TRUE(opened) << "the devices that appeared were opened";
    EXPECT_EQ(count_sleeps(5s), 40u);
    EXPECT_FALSE(NO_AUDIO_DEVICE.load()) << "cleared when the loop ends";
}

TEST_F(LoopFixture, XrunErrorsNeverReopen) {
    max_sleeps = 50;
    run([&] {
        // Raised at each of the 50 sleeps, so even a long row of underruns must leave the one
        // stream in place.
        if (auto s = layer.live(Direction::Output)) s->error({ErrorKind::Xrun, "underrun"});
    });
    EXPECT_EQ(layer.builds(Direction::Output), 1u);
    EXPECT_EQ(gate->speaker_failed_epoch.load(), 0u);
}

TEST_F(LoopFixture, FailingMicrophoneLeavesListenOnlyRetriedEvery2s) {
    layer.device(Direction::Input, "mic")->build_fails = ErrorKind::Other;
    max_sleeps = 1100;  // 5.5 s of 5 ms passes
    Frame played;
    played.fill(0.1f);
    // One frame is queued at each sleep. If the loop stopped serving playback while the microphone
    // fails, they would pile up.
    run([&] { playback->push(played); });
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(layer.builds(Direction::Output), 1u);
    // A further attempt would fall at 6 s, after the run's 5.5 s.
    EXPECT_EQ(layer.build_attempts(Direction::Input), 3u);  // at open, then after 2 and 4 s
    EXPECT_EQ(gate->mic_level_db.load(), -100.0f);
    EXPECT_LE(playback->read_available(), 1u);  // playback went on (the last push came after the last pass)
}

TEST_F(LoopFixture, FiveSecondsOfSilenceReopensTheMicrophone) {
    max_sleeps = 2000;  // 10 s
    bool delivering = true;
    run([&] {
        // Buffers stop after 100 sleeps, or 0.5 s. Those before hold zeros, so the silence meant
        // here is missing data and not quiet samples. The stall shows at about 5.5 s and the new
        // stream opens at about 7.5 s; its own 5 s would end after the run, hence exactly two
        // streams.
        if (clock.sleeps.size() > 100) delivering = false;
        if (delivering) speak(0.0f);
    });
    auto mics = layer.streams(Direction::Input);
    ASSERT_EQ(mics.size(), 2u);  // the first went silent, the second opened 2 s later
    EXPECT_FALSE(mics[0]->alive);
}

TEST_F(LoopFixture, MutedShowsMinus100AndTransmitMode1KeepsTheGateShut) {
    max_sleeps = 200;
    settings::TRANSMIT_MODE = 1;
    run([&] { speak(0.3f); });
    EXPECT_EQ(capture->read_available(), 0u);
    // The level is measured even though nothing is sent: 0.3 is about −10.5 dBFS.
    EXPECT_GT(gate->mic_level_db.load(), -20.0f);

    LoopFixture::capture = std::make_shared<FrameChannel>();
    // The gate of the previous run is stopped for good, so each further run gets a new one.
    gate = std::make_shared<Gate>();
    gate->media_up = true;
    settings::TRANSMIT_MODE = 0;
    clock.sleeps.clear();
    run([&] { speak(0.3f); });
    EXPECT_GT(capture->read_available(), 0u);

    gate = std::make_shared<Gate>();
    gate->media_up = true;
    gate->mic_paused = true;
    clock.sleeps.clear();
    // Set to a value the muted loop must overwrite, so that −100 below can't be left over from
    // earlier.
    MIC_LEVEL = 0.0f;
    run([&] { speak(0.3f); });
    EXPECT_EQ(MIC_LEVEL.load(), -100.0f);
}

TEST_F(LoopFixture, ListenToMicPlaysTheProcessedMicrophoneLocally) {
    for (bool listen : {false, true}) {
        settings::AudioSettings prefs;
        prefs.listen_to_mic = listen;
        settings::set_audio_settings(prefs);
        gate = std::make_shared<Gate>();
        gate->media_up = true;
        clock.sleeps.clear();
        max_sleeps = 100;
        float loudest = 0.0f;
        run([&] {
            speak(0.3f);
            // Plays the device's part and pulls 20 ms from the speaker. Nothing is put in the
            // playback channel, so whatever is heard here came from the microphone.
            if (auto speaker = layer.live(Direction::Output)) {
                std::vector<float> out(960);
                speaker->data(out.data(), out.size());
                for (float s : out) loudest = std::max(loudest, std::abs(s));
            }
        });
        // The default settings leave the microphone's level unchanged, so the 0.3 spoken is the
        // 0.3 heard.
        if (listen)
            EXPECT_NEAR(loudest, 0.3f, 1e-6);
        else
            EXPECT_EQ(loudest, 0.0f);
    }
    settings::set_audio_settings({});
}

TEST_F(LoopFixture, ChangingOnlyThePreferredMicrophoneReopensItAlone) {
    layer.add(Direction::Input, device("usb"));
    max_sleeps = 100;
    bool changed = false;
    run([&] {
        if (!changed && clock.sleeps.size() == 10) {
            changed = true;
            settings::AudioSettings s;
            // A device id is the prefix "pulse:" followed by the layer's device name.
            s.input_device = "pulse:usb";
            settings::set_audio_settings(s);
        }
    });
    settings::set_audio_settings({});
    EXPECT_EQ(layer.builds(Direction::Output), 1u);
    auto mics = layer.streams(Direction::Input);
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(mics[1]->device.name, "usb");
}

TEST_F(LoopFixture, NewSystemDefaultSpeakerReopensBothDevices) {
    layer.add(Direction::Output, device("hdmi"));
    max_sleeps = 600;  // 3 s
    run([&] {
        // Adding the device at the start is not enough to switch; the change comes with the new
        // default, after 0.25 s.
        if (clock.sleeps.size() == 50) layer.set_default(Direction::Output, "hdmi");
    });
    auto speakers = layer.streams(Direction::Output);
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_EQ(speakers[1]->device.name, "hdmi");
    // The microphone is rebuilt too, although its own default stayed the same, and the new pair
    // has epoch 2. A changed microphone preference, in contrast, leaves the speaker alone.
    EXPECT_EQ(layer.builds(Direction::Input), 2u);
    EXPECT_EQ(gate->epoch.load(), 2u);
}

}  // namespace
}  // namespace voice::audio

namespace voice::audio {
namespace {

// In the first case mono is chosen over the stereo range listed before it, and 48 kHz over the
// default's 44.1 kHz. In the second no range reaches 48 kHz, so the default configuration is used.
// In the third neither the nine-channel range nor the 4000 Hz default is accepted, and the open
// fails.
TEST(DevicesOpen, FormatChoiceAndFallbacks) {
    struct Case {
        std::vector<ConfigRange> ranges;
        StreamConfig default_config;
        std::optional<StreamConfig> opened;  // none: the open fails
    } cases[] = {
        {{{2, 8000, 48000, SampleFormat::F32}, {1, 48000, 48000, SampleFormat::F32}},
         {2, 44100, SampleFormat::I16},
         StreamConfig{1, 48000, SampleFormat::F32}},
        {{{2, 44100, 44100, SampleFormat::I16}}, {2, 44100, SampleFormat::I16}, StreamConfig{2, 44100, SampleFormat::I16}},
        {{{9, 48000, 48000, SampleFormat::F32}}, {2, 4000, SampleFormat::I16}, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeLayer layer;
        FakeLayer::Device speaker;
        speaker.info = {"speaker", "Speaker"};
        speaker.ranges = c.ranges;
        speaker.default_config = c.default_config;
        layer.add(Direction::Output, speaker);
        layer.set_default(Direction::Output, "speaker");
        auto gate = std::make_shared<Gate>();
        gate->media_up = true;
        auto set = Devices::open(layer, gate, 1, Instant{});
        if (!c.opened) {
            ASSERT_FALSE(set);
            EXPECT_EQ(set.error(), "Audio device format is unsupported; choose another device");
            continue;
        }
        ASSERT_TRUE(set) << set.error();
        // Compares with the configuration the layer really opened, not with one reported by the
        // set.
        EXPECT_EQ(layer.live(Direction::Output)->config, *c.opened);
        EXPECT_FALSE(set->microphone);  // no microphone at all: listen-only
        // The missing microphone is recorded as failed for epoch 1, the epoch passed to open.
        EXPECT_EQ(gate->mic_failed_epoch.load(), 1u);
    }
}

TEST(DevicesOpen, UnpluggedPreferredSpeakerFallsBackToTheDefault) {
    FakeLayer layer;
    FakeLayer::Device speaker;
    speaker.info = {"speaker", "Speaker"};
    layer.add(Direction::Output, speaker);
    layer.set_default(Direction::Output, "speaker");
    settings::AudioSettings prefs;
    prefs.output_device = "pulse:headset";
    settings::set_audio_settings(prefs);
    auto gate = std::make_shared<Gate>();
    gate->media_up = true;
    auto set = Devices::open(layer, gate, 1, Instant{});
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the preference to later tests.
    settings::set_audio_settings({});
    ASSERT_TRUE(set);
    // The set keeps both ids: the device that was opened and the one the user asked for.
    EXPECT_EQ(set->output_id, "pulse:speaker");
    EXPECT_EQ(set->preferred_output, "pulse:headset");
    EXPECT_FALSE(set->device_changed(layer));  // an absent preferred device is no change
}

}  // namespace
}  // namespace voice::audio
