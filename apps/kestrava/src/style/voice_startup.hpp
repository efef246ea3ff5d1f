#pragma once
// The saved voice and video preferences, read once when the application starts
// and handed to the voice engine before the first call.

#include <filesystem>
#include <optional>

#include "persistence/voice_prefs.hpp"

namespace kestrava::style {

// What the call interface starts from: the preferences and the runtime values, still empty.
struct StartupVoiceState {
    VoicePrefs prefs;
    float input_level_db = -100.0f;
};

// Reads voice.json (defaults when it is missing, unreadable or malformed), applies it and returns the state.
StartupVoiceState load_and_apply_voice_prefs(const ApplyVoicePrefs& apply,
                                             const std::optional<std::filesystem::path>& file = VoicePrefs::path());

}  // namespace kestrava::style
