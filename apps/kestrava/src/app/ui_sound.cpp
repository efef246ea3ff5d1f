/*
 * Decides whether an interface cue may sound and plays it: play_ui_sound drops a kind beyond the
 * cue table, then asks ui_sound_allowed about that cue's name.
 */
#include "app/ui_sound.hpp"

#include <algorithm>

#include "app/app.hpp"
#include "media/media_upkeep.hpp"

namespace kestrava::app {

bool ui_sound_allowed(const VoicePrefs& voice, const LocalPrefs& prefs, std::string_view cue_name) {
    if (!voice.sounds || prefs.sounds_off) return false;
    if (prefs.streamer_mode && prefs.streamer_no_sounds) return false;
    return std::ranges::find(prefs.muted_cues, cue_name) == prefs.muted_cues.end();
}

void play_ui_sound(App& app, audio::CueKind kind) {
    if (kind >= audio::kCues.size()) return;
    if (!ui_sound_allowed(app.voice_prefs(), app.prefs(), audio::kCues[kind].name)) return;
    // The stored percentage becomes a factor: 80 plays at 0.8.
    app.media().audio().play_cue(kind, app.voice_prefs().output_volume / 100.0f);
}

}  // namespace kestrava::app
