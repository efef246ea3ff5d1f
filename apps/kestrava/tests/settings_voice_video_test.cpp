// The Voice & Video page's rules and the camera test's list, start and stop.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "call/call_state.hpp"
#include "hosts/camera_test.hpp"
#include "settings/voice_video.hpp"

namespace {

using namespace kestrava;
using namespace kestrava::settings;
using namespace kestrava::camera;

// Checks the voice and video settings' rules on plain preference structs, then the camera test's
// listing, starting and stopping against a source the test steps by hand. HeldSource numbers each
// listing and start, blocks it on a condition variable and lets it go when the test releases that
// number. A release returns only after the source's wake has run, so the take_listing or
// take_start that follows finds the result already handed over. That order lets the camera tests
// replay late and reversed results without sleeping or guessing at timing.
TEST(VoiceVideoMeter, FallsAtMostFortyDecibelsASecondAndRisesAtOnce) {
    // From -10 to a steady -60 at 60 frames a second.
    float shown = -10;
    // The cap of 1000 ends the loop with a failed check, not a hang, if the level stops falling
    // short of -60.
    int frames = 0;
    while (shown > -60 && frames < 1000) {
        shown = meter_level(shown, -60, 1.0f / 60);
        ++frames;
    }
    // At 40 dB a second each frame falls about 0.67 dB, so the 50 dB from -10 to -60 take 1.25 s,
    // or about 75 frames.
    EXPECT_GT(frames, 60) << "the fall takes over a second";
    EXPECT_FLOAT_EQ(shown, -60) << "never below the reading";
    EXPECT_FLOAT_EQ(meter_level(-60, -10, 1.0f / 60), -10);
    // A stalled frame counts as 0.1 s.
    EXPECT_FLOAT_EQ(meter_level(-10, -60, 2.0f), -14);
}

// A saved key with push-to-talk off needs no word; only a key nothing hears does.
TEST(VoiceVideoRules, ThePushToTalkNoteSpeaksOnlyWhilePushToTalkIsOn) {
    struct Case {
        bool on;
        std::uint32_t key;
        bool heard;
        PushToTalkNote note;
    };
    // Each row is push-to-talk on, key, key heard, expected note. Key 0 means none is set, and the
    // third row shows that a missing key is reported as such, not as an unheard one.
    for (const auto& c : std::vector<Case>{{false, 112, false, PushToTalkNote::none},
                                           {false, 0, false, PushToTalkNote::none},
                                           {true, 0, false, PushToTalkNote::no_shortcut},
                                           {true, 112, true, PushToTalkNote::none},
                                           {true, 112, false, PushToTalkNote::key_unheard}}) {
        VoicePrefs prefs;
        prefs.push_to_talk = c.on;
        prefs.ptt_key = c.key;
        EXPECT_EQ(push_to_talk_note(prefs, c.heard), c.note) << c.on << " " << c.key << " " << c.heard;
    }
}

TEST(VoiceVideoRules, SensitivityShownWithinItsRange) {
    // The range is -70 to 0 with both ends included: -80 is raised to -70, 5 is lowered to 0, and
    // -70 passes unchanged.
    for (const auto& [stored, shown] : std::vector<std::pair<float, float>>{{-80, -70}, {5, 0}, {-55, -55}, {-70, -70}})
        EXPECT_FLOAT_EQ(shown_sensitivity(stored), shown) << stored;
}

TEST(VoiceVideoRules, ProfilesDriveTheProcessing) {
    VoicePrefs prefs;
    prefs.echo_cancellation = true;
    prefs.automatic_gain_control = true;
    // The return value tells whether the choice changed anything. Voice isolation is what default
    // preferences already give, so choosing it reports false.
    EXPECT_FALSE(choose_profile(prefs, InputProfile::voice_isolation)) << "already chosen";
    ASSERT_TRUE(choose_profile(prefs, InputProfile::studio));
    // Studio turns the processing off in the engine's settings and leaves the user's two switches
    // stored; the custom profile below brings both back as true.
    auto engine = call::audio_settings_for(prefs);
    EXPECT_FALSE(engine.voice_isolation);
    EXPECT_FALSE(engine.echo_cancellation);
    EXPECT_FALSE(engine.automatic_gain_control);
    // Custom keeps the switches, Noise Suppression showing Studio's false.
    ASSERT_TRUE(choose_profile(prefs, InputProfile::custom));
    EXPECT_EQ(input_profile(prefs), InputProfile::custom);
    engine = call::audio_settings_for(prefs);
    EXPECT_FALSE(engine.voice_isolation);
    EXPECT_TRUE(engine.echo_cancellation);
    EXPECT_TRUE(engine.automatic_gain_control);
    ASSERT_TRUE(choose_profile(prefs, InputProfile::voice_isolation));
    EXPECT_FALSE(prefs.custom_profile);
    // The stored gain switch counts under voice isolation too, so passing through Studio and
    // Custom has not lost it.
    EXPECT_TRUE(call::audio_settings_for(prefs).automatic_gain_control);
}

TEST(VoiceVideoRules, FourteenCueRowsEachKeyOnce) {
    std::vector<std::string_view> keys;
    // The rows are indexes into audio::kCues, so the names are looked up here before they are
    // compared.
    for (const auto kind : cue_rows()) keys.push_back(audio::kCues[kind].name);
    // Has to be an ASSERT: keys.back() below is undefined on an empty vector.
    ASSERT_EQ(keys.size(), 14u);
    EXPECT_EQ(std::ranges::count(keys, "user_join"), 1);
    EXPECT_EQ(keys.back(), "call_ringing");
    EXPECT_EQ(std::ranges::count(keys, std::string_view(audio::kCues[15].name)), 0) << "no message row";
}

TEST(VoiceVideoRules, ChimePreviewsAndMutedCues) {
    LocalPrefs prefs;
    EXPECT_TRUE(chimes_on_preview(prefs));
    set_cue_muted(prefs, "user_join", true);
    set_cue_muted(prefs, "mute", true);
    // Muting a cue twice must leave one entry. The list is also kept sorted: user_join went in
    // first, yet mute is expected ahead of it.
    set_cue_muted(prefs, "user_join", true);
    EXPECT_EQ(prefs.muted_cues, (std::vector<std::string>{"mute", "user_join"}));
    EXPECT_FALSE(chimes_on_preview(prefs)) << "turning chimes on with user_join muted plays nothing";
    EXPECT_TRUE(preview_allowed(prefs));
    set_cue_muted(prefs, "user_join", false);
    EXPECT_TRUE(chimes_on_preview(prefs));
    prefs.streamer_mode = true;
    EXPECT_FALSE(preview_allowed(prefs)) << "streamer mode silences previews";
    // Streamer mode silences previews only together with streamer_no_sounds, which is on by
    // default; clearing it lets them play while the mode stays on.
    prefs.streamer_no_sounds = false;
    EXPECT_TRUE(preview_allowed(prefs));
    prefs.sounds_off = true;
    EXPECT_FALSE(preview_allowed(prefs));
}

TEST(VoiceVideoRules, ResetRestoresEveryDefault) {
    VoicePrefs voice;
    // Each field is moved off its default first, since one left at its default would pass even if
    // the reset skipped it. A new preference needs a line here to be covered.
    voice.input_sensitivity = -20;
    voice.user_volumes[7] = 40;
    voice.local_mutes.insert(9);
    voice.camera_device = "camera:1";
    voice.push_to_talk = true;
    LocalPrefs local;
    local.muted_cues = {"mute"};
    reset_voice_settings(voice, local);
    EXPECT_EQ(voice, VoicePrefs{});
    EXPECT_TRUE(local.muted_cues.empty());
}

TEST(CameraSelection, StoredCameraOrTheFirst) {
    const CameraList cameras{{"camera:0", "Front"}, {"camera:2", "Back"}};
    EXPECT_EQ(camera_index(cameras, std::string("camera:2")), 1u);
    EXPECT_EQ(camera_index(cameras, std::string("camera:9")), 0u) << "a stored camera not listed";
    EXPECT_EQ(camera_index(cameras, std::nullopt), 0u);
    // An empty list gives 0 as well, so the index alone doesn't prove that a camera is there; a
    // caller has to check the list before using it.
    EXPECT_EQ(camera_index({}, std::string("camera:0")), 0u);
}

// Listings and starts held until the test lets each go, in any order.
// Shared with the threads, which may still be leaving when a test ends.
class HeldSource : public std::enable_shared_from_this<HeldSource> {
public:
    // Keeps the device it was opened with, so a test can tell which start produced the capture it
    // holds.
    struct Capture final : CameraCapture {
        std::string device;
        explicit Capture(std::string d) : device(std::move(d)) {}
    };

    CameraSource source() {
        // Each callback holds this pointer, which keeps the mutex and condition variable alive for
        // threads that outlast the test. shared_from_this needs a shared owner, so tests create
        // the source with make_shared.
        auto self = shared_from_this();
        return {.list =
                    [this, self] {
                        std::unique_lock lock(mutex_);
                        // The number is taken under the lock and names both the release this
                        // listing waits for and the camera it returns: listing 1 yields
                        // "camera:1", which shows whose result was kept.
                        const int mine = lists_started_++;
                        changed_.notify_all();
                        // Waiting on membership in a set, not on a count, lets listing 1 go before
                        // listing 0, and a release made before this wait is not lost.
                        changed_.wait(lock, [&] { return lists_released_.contains(mine); });
                        return CameraList{{"camera:" + std::to_string(mine), "Camera " + std::to_string(mine)}};
                    },
                .open =
                    [this, self](const std::string& device) -> CameraOpened {
                        std::unique_lock lock(mutex_);
                        const int mine = opens_started_++;
                        changed_.notify_all();
                        changed_.wait(lock, [&] { return opens_released_.contains(mine); });
                        // The failure is returned only after the release, so errors can arrive as
                        // late as captures do.
                        if (device == "broken") return std::unexpected(std::string("Device busy"));
                        return std::make_shared<Capture>(device);
                    },
                .wake =
                    [this, self] {
                        std::lock_guard lock(mutex_);
                        // Counts results handed over; release() watches this number to know when
                        // it may return.
                        ++wakes_;
                        changed_.notify_all();
                    }};
    }
    // Both numbers are totals since the source was made, so waiting for a second listing passes 2,
    // not 1.
    void wait_started(int lists, int opens) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return lists_started_ >= lists && opens_started_ >= opens; });
    }
    // Lets the listing or start go and waits until it handed its result over.
    void release_list(int n) { release(lists_released_, n); }
    void release_open(int n) { release(opens_released_, n); }

private:
    void release(std::set<int>& released, int n) {
        std::unique_lock lock(mutex_);
        // Read under the same lock as the insert, so the wake this release causes can't slip in
        // before the count is taken. Any wake ends the wait, so release one at a time; a number
        // that never starts would block the test for good.
        const int before = wakes_;
        released.insert(n);
        changed_.notify_all();
        changed_.wait(lock, [&] { return wakes_ > before; });
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    int lists_started_ = 0, opens_started_ = 0, wakes_ = 0;
    std::set<int> lists_released_, opens_released_;
};

TEST(CameraTest, TwoRefreshesKeepTheSecondListing) {
    const auto held = std::make_shared<HeldSource>();
    CameraTest test;
    test.take_listing(held->source());  // no list and no listing: one starts
    EXPECT_TRUE(test.listing());
    held->wait_started(1, 0);  // the threads number themselves in the order they start
    test.refresh(held->source());
    held->wait_started(2, 0);
    // The newer listing finishes first and the older one after it. Taking whichever result came
    // last would leave Camera 0 in the list.
    held->release_list(1);
    held->release_list(0);  // the first one's late result
    test.take_listing(held->source());
    ASSERT_TRUE(test.list());
    EXPECT_EQ(*test.list(), (CameraList{{"camera:1", "Camera 1"}}));
    EXPECT_FALSE(test.listing());
    test.take_listing(held->source());
    EXPECT_FALSE(test.listing()) << "a list in hand starts no listing";
}

TEST(CameraTest, StartsRunsFailsAndStops) {
    const auto held = std::make_shared<HeldSource>();
    CameraTest test;
    test.start(held->source(), std::string("camera:0"), /*call_camera_on=*/true);
    EXPECT_FALSE(test.starting()) << "the call's camera is on";
    test.start(held->source(), std::string("broken"), false);
    EXPECT_TRUE(test.starting());
    test.start(held->source(), std::string("camera:0"), false);  // ignored while starting
    held->wait_started(0, 1);
    held->release_open(0);
    test.take_start();
    EXPECT_FALSE(test.starting());
    EXPECT_FALSE(test.running());
    EXPECT_EQ(test.error(), "Device busy");

    test.start(held->source(), std::string("camera:3"), false);
    EXPECT_FALSE(test.error()) << "a start clears the last failure";
    held->wait_started(0, 2);
    // Start number 1 is the camera:3 one only because the start made while another was pending
    // opened nothing; otherwise that one could have taken the number.
    held->release_open(1);
    test.take_start();
    ASSERT_TRUE(test.running());
    // The cast is to a reference, so a capture of another type throws and fails the test.
    EXPECT_EQ(dynamic_cast<HeldSource::Capture&>(*test.capture()).device, "camera:3");
    test.stop();
    EXPECT_FALSE(test.running());
}

TEST(CameraTest, AStopDuringAStartDropsItsLateResult) {
    const auto held = std::make_shared<HeldSource>();
    CameraTest test;
    test.start(held->source(), std::string("camera:0"), false);
    held->wait_started(0, 1);
    test.stop();
    EXPECT_FALSE(test.starting());
    // Returns only once the abandoned start has handed its result over, so take_start really meets
    // a late capture and has to drop it.
    held->release_open(0);
    test.take_start();
    EXPECT_FALSE(test.running());
    EXPECT_FALSE(test.starting());
    EXPECT_FALSE(test.error());
}

}  // namespace
