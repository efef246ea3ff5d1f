#pragma once
// The one-shot interface sounds (mute, deafen, the call's cues) and the rule
// that lets one play.

#include <string_view>

#include "media/audio.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/voice_prefs.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// UI sounds on in the voice preferences, not every sound switched off, not
// silenced by streamer mode, and the cue's name not among the muted cues.
bool ui_sound_allowed(const VoicePrefs& voice, const LocalPrefs& prefs, std::string_view cue_name);

// Plays the cue once at the output volume when the rule lets it.
void play_ui_sound(App& app, audio::CueKind kind);

}  // namespace kestrava::app
