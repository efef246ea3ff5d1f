// The push-to-talk key's names and the window's keys in its numbering.

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_mouse.h>

#include "i18n/i18n.hpp"
#include "integrations/ptt_keys.hpp"

namespace {

namespace hotkey = kestrava::hotkey;

TEST(PushToTalkKeys, NamesFollowTheTable) {
    struct Case {
        std::uint32_t code;
        std::string_view name;
    };
    const Case cases[] = {
        {0, "None"},        {1, "Key 0x01"},      {4, "Middle Mouse"}, {5, "Mouse 4"},      {6, "Mouse 5"},
        {13, "Enter"},      {32, "Space"},        {48, "0"},           {57, "9"},           {65, "A"},
        {90, "Z"},          {96, "Numpad 0"},     {105, "Numpad 9"},   {106, "Numpad *"},   {112, "F1"},
        {135, "F24"},       {136, "Key 0x88"},    {160, "Left Shift"}, {165, "Right Alt"},  {192, "`"},
        {220, "\\"},        {222, "'"},           {255, "Key 0xff"},   {4096, "Key 0x1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(hotkey::key_name(c.code), c.name) << c.code;
}

TEST(PushToTalkKeys, WindowKeysAndButtonsInTheNumbering) {
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_v), 86u);
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_7), 55u);
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_F1), 112u);
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_F24), 135u);
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_RCTRL), 163u);
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_KP_5), 101u);
    EXPECT_EQ(hotkey::code_of_window_key(SDLK_AUDIOPLAY), 0u);
    EXPECT_EQ(hotkey::code_of_window_button(SDL_BUTTON_MIDDLE), 4u);
    EXPECT_EQ(hotkey::code_of_window_button(SDL_BUTTON_X1), 5u);
    EXPECT_EQ(hotkey::code_of_window_button(SDL_BUTTON_X2), 6u);
    // X's buttons: 2 middle, 8 back, 9 forward; 4 and 5 are the wheel.
    EXPECT_EQ(hotkey::code_of_x_button(2), 4u);
    EXPECT_EQ(hotkey::code_of_x_button(8), 5u);
    EXPECT_EQ(hotkey::code_of_x_button(9), 6u);
    EXPECT_EQ(hotkey::code_of_x_button(4), 0u);
    EXPECT_EQ(hotkey::code_of_keysym('a'), 65u);
    EXPECT_EQ(hotkey::code_of_keysym('A'), 65u);
}

}  // namespace
