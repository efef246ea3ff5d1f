#pragma once
// The App as the call's host, and the call's plugs into the frame's panel
// slots and the call hosts' interface.

#include <memory>

#include "persistence/voice_prefs.hpp"

namespace kestrava {
class App;
}

namespace kestrava::call {
class Host;
}

namespace kestrava::app {

std::unique_ptr<call::Host> make_call_host(App& app);

// Once, after the account panel is plugged (the voice panel stacks above it);
// applies the saved voice preferences.
void plug_call(App& app);

// Hands the preferences to the audio engine (devices, volumes, processing) and
// the push-to-talk key; every change of voice.json goes through it.
void apply_call_voice_prefs(const VoicePrefs& prefs);

}  // namespace kestrava::app
