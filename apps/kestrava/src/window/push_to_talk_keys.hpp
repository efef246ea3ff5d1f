#pragma once
// SDL's keys and mouse buttons in the push-to-talk key's numbering (Windows
// virtual keys; 4 to 6 the middle and side mouse buttons).

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace kestrava::window {

// The key's code; 0 for a key that has none.
std::uint32_t push_to_talk_code(SDL_Keycode key);
// The mouse button's code; 0 for none.
std::uint32_t push_to_talk_button_code(Uint8 button);

struct PushToTalkInput {
    std::uint32_t code = 0;
    bool down = false;
};
// A key or button press or release with a code; none for any other event (and a key repeat).
std::optional<PushToTalkInput> push_to_talk_input_of(const SDL_Event& event);

}  // namespace kestrava::window
