#pragma once
// The push-to-talk key's numbering (Windows virtual keys; 4, 5 and 6 the
// middle and the two side mouse buttons) and the one table that maps it to
// the window's keys and to X's keysyms and buttons.

#include <cstdint>
#include <string>

namespace kestrava::hotkey {

// The name the settings show: "F1", "Left Shift", "Key 0x88"; "None" for 0.
std::string key_name(std::uint32_t code);

// The code of an SDL keycode or mouse button (the window's input and the key
// capture); 0 for one that has none.
std::uint32_t code_of_window_key(std::int32_t sdl_keycode);
std::uint32_t code_of_window_button(std::uint8_t sdl_button);
// The same for a key given by its scancode (the GUI toolkit's key index).
std::uint32_t code_of_window_scancode(int scancode);

// The code of an X keysym or pointer button (the system-wide listener); 0 for none.
std::uint32_t code_of_keysym(unsigned long keysym);
std::uint32_t code_of_x_button(unsigned int button);

}  // namespace kestrava::hotkey
