#include "app/push_to_talk.hpp"

#include <SDL.h>

#include "integrations/ptt_keys.hpp"
#include "integrations/ptt_listener.hpp"
#include "voice/audio/settings.hpp"

namespace kestrava::app {

void apply_push_to_talk(const VoicePrefs& prefs) {
    // Without a system-wide key source the key would never be heard: voice activity stays.
    if (prefs.push_to_talk && prefs.ptt_key != 0 && hotkey::start_poll_thread()) {
        // A new key starts let go, though the old one may be held.
        if (hotkey::PTT_KEY.exchange(prefs.ptt_key) != prefs.ptt_key) voice::settings::TRANSMIT_MODE.store(1);
        return;
    }
    hotkey::PTT_KEY.exchange(0);
    voice::settings::TRANSMIT_MODE.store(0);
}

std::uint32_t push_to_talk_key() { return hotkey::PTT_KEY.load(); }

bool push_to_talk_is_middle_button() {
    return push_to_talk_key() != 0 && push_to_talk_key() == hotkey::code_of_window_button(SDL_BUTTON_MIDDLE);
}

void push_to_talk_input(std::uint32_t code, bool down) {
    if (code != 0 && code == hotkey::PTT_KEY.load()) voice::settings::set_push_to_talk_pressed(down);
}

void push_to_talk_let_go() { voice::settings::set_push_to_talk_pressed(false); }

}  // namespace kestrava::app
