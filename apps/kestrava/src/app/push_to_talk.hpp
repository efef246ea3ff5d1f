#pragma once
// The push-to-talk key: chosen in the voice preferences, held and let go in
// the window's input. While a key is set the microphone is sent only while it
// is held.

#include <cstdint>

#include "persistence/voice_prefs.hpp"

namespace kestrava::app {

// Switches the engine to push-to-talk when the preferences turn it on with a
// key, back to voice activity otherwise; a change of key keeps the key's state.
void apply_push_to_talk(const VoicePrefs& prefs);

// The key in use (the preferences' key codes: Windows virtual keys, 4 to 6
// the middle and side mouse buttons); 0 when push-to-talk is off.
std::uint32_t push_to_talk_key();
// Whether that key is the middle mouse button.
bool push_to_talk_is_middle_button();

// A key or button with that code went down or up in the window.
void push_to_talk_input(std::uint32_t code, bool down);

// The window lost the keyboard: a held key counts as let go.
void push_to_talk_let_go();

}  // namespace kestrava::app
