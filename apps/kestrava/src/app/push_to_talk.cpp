#include "app/push_to_talk.hpp"

#include <atomic>

#include "voice/audio/settings.hpp"

namespace kestrava::app {
namespace {

std::atomic<std::uint32_t> g_key{0};

}  // namespace

void apply_push_to_talk(const VoicePrefs& prefs) {
    if (prefs.push_to_talk && prefs.ptt_key != 0) {
        if (g_key.exchange(prefs.ptt_key) == 0) voice::settings::TRANSMIT_MODE.store(1);
        return;
    }
    g_key.exchange(0);
    voice::settings::TRANSMIT_MODE.store(0);
}

std::uint32_t push_to_talk_key() { return g_key.load(); }

void push_to_talk_input(std::uint32_t code, bool down) {
    if (code != 0 && code == g_key.load()) voice::settings::set_push_to_talk_pressed(down);
}

void push_to_talk_let_go() { voice::settings::set_push_to_talk_pressed(false); }

}  // namespace kestrava::app
