#pragma once
// The Voice & Video page: what it keeps between frames (the microphone test
// and its meter, the camera test, the armed reset) and its rules.

#include <array>
#include <cstdint>
#include <span>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "media/audio.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/voice_prefs.hpp"
#include "style/theme.hpp"
#include "voice/audio/audio.hpp"

namespace kestrava::settings {

class Host;

struct VoiceVideoState {
    std::optional<voice::settings::MicTest> mic_test;
    std::shared_ptr<voice::settings::ErrorSlot> mic_errors;
    float mic_meter_db = -100.0f;  // the meter's shown level; -100 is silence
    bool reset_armed = false;
    bool capturing_key = false;  // the push-to-talk row waits for a key
};

// The key or mouse button (middle, back, forward) pressed this frame in the
// push-to-talk numbering; 0 when none was.
std::uint32_t pressed_push_to_talk_key();

// The meter's next level: a higher reading at once, else down by at most
// 40 dB a second (the frame counted at most 0.1 s), never below the reading.
float meter_level(float shown_db, float reading_db, float frame_seconds);
// The sensitivity the slider shows: the stored value within -70 … 0.
float shown_sensitivity(float stored_db);

enum class InputProfile : std::uint8_t { voice_isolation, studio, custom };
InputProfile input_profile(const VoicePrefs& prefs);
// Writes the profile's flags; false when it was already chosen.
bool choose_profile(VoicePrefs& prefs, InputProfile profile);

// The cue rows in order, a key drawn once (14 rows).
std::span<const audio::CueKind> cue_rows();
// A chime preview plays unless every sound is off or streamer mode silences it.
bool preview_allowed(const LocalPrefs& prefs);
// The preview that turning "Voice chimes" on plays, unless "user_join" is muted.
bool chimes_on_preview(const LocalPrefs& prefs);
// Flips a cue's switch: off appends its key to `muted_cues`, on removes it.
void set_cue_muted(LocalPrefs& prefs, std::string_view key, bool muted);

// "Reset Voice Settings": every voice preference to its default and no muted cue.
void reset_voice_settings(VoicePrefs& voice, LocalPrefs& prefs);

// The line under the push-to-talk shortcut: none, a key still to set, or a
// key no system-wide source hears (`key_heard`: the listener waits for it).
enum class PushToTalkNote : std::uint8_t { none, no_shortcut, key_unheard };
PushToTalkNote push_to_talk_note(const VoicePrefs& prefs, bool key_heard);

void voice_video_page(Host& host, const style::Theme& theme);
// The push-to-talk shortcut row and its recording (Escape ends it); also on the System page.
void push_to_talk_shortcut(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
