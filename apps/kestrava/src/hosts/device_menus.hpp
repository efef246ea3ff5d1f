#pragma once
// The rows of the menus about the own microphone and speaker: the input and
// output options of the account panel, and the call bar's microphone and
// more options. The menus of other people, streams and channels come from
// the call interface.

#include "hosts/call_interface.hpp"

namespace kestrava::hosts {

// The sub-lists the rows unfold.
inline constexpr std::uint8_t kInputDeviceList = 1, kOutputDeviceList = 2, kInputProfileList = 3, kMuteDurationList = 4;

struct MenuRowPass;

// Whether the kind's rows are built here.
bool has_device_menu_rows(VoiceMenuKind kind);
// The width of the kind's rows (the frame adds 8 on every side).
float voice_menu_content_width(VoiceMenuKind kind);

// Draws the kind's rows into the current area; the sub-list the pointer
// asks for, and what was chosen.
VoiceMenuBody device_menu_body(const VoiceMenuView& view);

// "Stream Volume" of a watched stream, in percent up to 200.
void stream_volume_slider(MenuRowPass& pass, std::uint64_t user, float percent);

// The profile the input profile row shows: "Custom", "Voice Isolation" or "Studio" (a key).
const char* profile_label(const VoicePrefs& prefs);

}  // namespace kestrava::hosts
