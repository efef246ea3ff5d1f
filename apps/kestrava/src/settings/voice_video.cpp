/*
 * Turns the stored voice and sound preferences into what the Voice & Video page shows, and the
 * page's choices back into them. The two profile flags are read in one place, so the shown profile
 * and the one being written agree. Callers save the preferences themselves; the functions here
 * change them in memory. A cue is muted when its key is in `muted_cues`, which the previews and
 * the reset also work on.
 */
#include "settings/voice_video.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <span>

namespace kestrava::settings {

float meter_level(float shown_db, float reading_db, float frame_seconds) {
    if (shown_db <= reading_db) return reading_db;
    // From -20 dB with a -60 dB reading, a 0.5 s frame counts as 0.1 s and gives -24 dB.
    return std::max(reading_db, shown_db - 40.0f * std::clamp(frame_seconds, 0.0f, 0.1f));
}

float shown_sensitivity(float stored_db) { return std::clamp(stored_db, -70.0f, 0.0f); }

InputProfile input_profile(const VoicePrefs& prefs) {
    if (prefs.custom_profile) return InputProfile::custom;
    return prefs.voice_isolation ? InputProfile::voice_isolation : InputProfile::studio;
}

bool choose_profile(VoicePrefs& prefs, InputProfile profile) {
    if (input_profile(prefs) == profile) return false;
    switch (profile) {
        case InputProfile::voice_isolation:
            prefs.custom_profile = false;
            prefs.voice_isolation = true;
            break;
        case InputProfile::studio:
            prefs.custom_profile = false;
            prefs.voice_isolation = false;
            break;
        // `voice_isolation` stays as it was, so Custom starts from the previous profile's noise
        // suppression.
        case InputProfile::custom: prefs.custom_profile = true; break;
    }
    return true;
}

std::span<const audio::CueKind> cue_rows() {
    // Kind 6 repeats kind 4's key; kind 15 is the message sound, not a call cue.
    static constexpr std::array<audio::CueKind, 14> kRows{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
    return kRows;
}

bool preview_allowed(const LocalPrefs& prefs) {
    return !prefs.sounds_off && !(prefs.streamer_mode && prefs.streamer_no_sounds);
}

bool chimes_on_preview(const LocalPrefs& prefs) {
    return preview_allowed(prefs) && std::ranges::find(prefs.muted_cues, "user_join") == prefs.muted_cues.end();
}

void set_cue_muted(LocalPrefs& prefs, std::string_view key, bool muted) {
    std::erase(prefs.muted_cues, key);
    if (muted) prefs.muted_cues.emplace_back(key);
}

void reset_voice_settings(VoicePrefs& voice, LocalPrefs& prefs) {
    voice = VoicePrefs{};
    prefs.muted_cues.clear();
}

}  // namespace kestrava::settings
