// The rule that lets an interface sound play.
#include <gtest/gtest.h>

#include <string>

#include "app/ui_sound.hpp"

namespace {

using kestrava::LocalPrefs;
using kestrava::VoicePrefs;
using kestrava::app::ui_sound_allowed;

// Checks ui_sound_allowed with a table: each row fills the voice and local preferences and asks
// whether the cue "mute" may play.
TEST(UiSound, PlaysOnlyWhileNothingSilencesIt) {
    struct Case {
        const char* what;
        bool sounds, sounds_off, streamer_mode, streamer_no_sounds;
        const char* muted_cue;
        bool plays;
    };
    // The first row is the baseline, and each row that ends in silence changes one setting from
    // it. The baseline already has streamer_no_sounds on and still plays, so that setting counts
    // only together with streamer_mode. Muting works per cue: an entry for "deafen" leaves "mute"
    // audible.
    const Case cases[] = {
        {"all on", true, false, false, true, "", true},
        {"UI sounds off in the voice settings", false, false, false, true, "", false},
        {"every sound switched off", true, true, false, true, "", false},
        {"streamer mode silences sounds", true, false, true, true, "", false},
        {"streamer mode that keeps sounds", true, false, true, false, "", true},
        {"this cue muted", true, false, false, true, "mute", false},
        {"another cue muted", true, false, false, true, "deafen", true},
    };
    for (const auto& c : cases) {
        VoicePrefs voice;
        voice.sounds = c.sounds;
        LocalPrefs prefs;
        prefs.sounds_off = c.sounds_off;
        prefs.streamer_mode = c.streamer_mode;
        prefs.streamer_no_sounds = c.streamer_no_sounds;
        if (*c.muted_cue) prefs.muted_cues.push_back(c.muted_cue);
        EXPECT_EQ(ui_sound_allowed(voice, prefs, "mute"), c.plays) << c.what;
    }
}

}  // namespace
