#include "window/push_to_talk_keys.hpp"

#include <utility>

namespace kestrava::window {
namespace {

constexpr std::pair<SDL_Keycode, std::uint32_t> kKeys[]{
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},           {SDLK_RETURN, 13},       {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20},      {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},      {SDLK_END, 35},          {SDLK_HOME, 36},         {SDLK_LEFT, 37},
    {SDLK_UP, 38},            {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},         {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_KP_0, 96},         {SDLK_KP_1, 97},         {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},          {SDLK_KP_4, 100},        {SDLK_KP_5, 101},        {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},         {SDLK_KP_8, 104},        {SDLK_KP_9, 105},        {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},      {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_LSHIFT, 160},      {SDLK_RSHIFT, 161},
    {SDLK_LCTRL, 162},        {SDLK_RCTRL, 163},       {SDLK_LALT, 164},        {SDLK_RALT, 165},
    {SDLK_SEMICOLON, 186},    {SDLK_EQUALS, 187},      {SDLK_COMMA, 188},       {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},   {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},      {SDLK_PRINTSCREEN, 44},
    {SDLK_APPLICATION, 93},
};

}  // namespace

std::uint32_t push_to_talk_code(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint32_t>(112 + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F24) return static_cast<std::uint32_t>(124 + (key - SDLK_F13));
    for (const auto& [sdl, code] : kKeys)
        if (sdl == key) return code;
    return 0;
}

std::uint32_t push_to_talk_button_code(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        case SDL_BUTTON_X1: return 5;
        case SDL_BUTTON_X2: return 6;
        default: return 0;
    }
}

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
