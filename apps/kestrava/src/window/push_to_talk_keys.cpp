#include "window/push_to_talk_keys.hpp"

#include "integrations/ptt_keys.hpp"

namespace kestrava::window {

std::uint32_t push_to_talk_code(SDL_Keycode key) { return hotkey::code_of_window_key(key); }

std::uint32_t push_to_talk_button_code(Uint8 button) { return hotkey::code_of_window_button(button); }

std::optional<PushToTalkInput> push_to_talk_input_of(const SDL_Event& event) {
    std::uint32_t code = 0;
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat == 0)
        code = push_to_talk_code(event.key.keysym.sym);
    else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        code = push_to_talk_button_code(event.button.button);
    if (code == 0) return std::nullopt;
    return PushToTalkInput{code, event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN};
}

}  // namespace kestrava::window
