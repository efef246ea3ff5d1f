#include "integrations/ptt_keys.hpp"

#include <X11/keysym.h>

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <fmt/format.h>

#include "i18n/i18n.hpp"

namespace kestrava::hotkey {
namespace {

struct Key {
    std::uint32_t code;
    SDL_Keycode sdl;
    unsigned long keysym;
};

// Letters, digits and the function keys follow from their first entries.
constexpr Key kKeys[]{
    {8, SDLK_BACKSPACE, XK_BackSpace},      {9, SDLK_TAB, XK_Tab},
    {13, SDLK_RETURN, XK_Return},           {19, SDLK_PAUSE, XK_Pause},
    {20, SDLK_CAPSLOCK, XK_Caps_Lock},      {27, SDLK_ESCAPE, XK_Escape},
    {32, SDLK_SPACE, XK_space},             {33, SDLK_PAGEUP, XK_Page_Up},
    {34, SDLK_PAGEDOWN, XK_Page_Down},      {35, SDLK_END, XK_End},
    {36, SDLK_HOME, XK_Home},               {37, SDLK_LEFT, XK_Left},
    {38, SDLK_UP, XK_Up},                   {39, SDLK_RIGHT, XK_Right},
    {40, SDLK_DOWN, XK_Down},               {44, SDLK_PRINTSCREEN, XK_Print},
    {45, SDLK_INSERT, XK_Insert},           {46, SDLK_DELETE, XK_Delete},
    {93, SDLK_APPLICATION, XK_Menu},        {96, SDLK_KP_0, XK_KP_0},
    {97, SDLK_KP_1, XK_KP_1},               {98, SDLK_KP_2, XK_KP_2},
    {99, SDLK_KP_3, XK_KP_3},               {100, SDLK_KP_4, XK_KP_4},
    {101, SDLK_KP_5, XK_KP_5},              {102, SDLK_KP_6, XK_KP_6},
    {103, SDLK_KP_7, XK_KP_7},              {104, SDLK_KP_8, XK_KP_8},
    {105, SDLK_KP_9, XK_KP_9},              {106, SDLK_KP_MULTIPLY, XK_KP_Multiply},
    {107, SDLK_KP_PLUS, XK_KP_Add},         {109, SDLK_KP_MINUS, XK_KP_Subtract},
    {110, SDLK_KP_PERIOD, XK_KP_Decimal},   {111, SDLK_KP_DIVIDE, XK_KP_Divide},
    {144, SDLK_NUMLOCKCLEAR, XK_Num_Lock},  {145, SDLK_SCROLLLOCK, XK_Scroll_Lock},
    {160, SDLK_LSHIFT, XK_Shift_L},         {161, SDLK_RSHIFT, XK_Shift_R},
    {162, SDLK_LCTRL, XK_Control_L},        {163, SDLK_RCTRL, XK_Control_R},
    {164, SDLK_LALT, XK_Alt_L},             {165, SDLK_RALT, XK_Alt_R},
    {186, SDLK_SEMICOLON, XK_semicolon},    {187, SDLK_EQUALS, XK_equal},
    {188, SDLK_COMMA, XK_comma},            {189, SDLK_MINUS, XK_minus},
    {190, SDLK_PERIOD, XK_period},          {191, SDLK_SLASH, XK_slash},
    {192, SDLK_BACKQUOTE, XK_grave},        {219, SDLK_LEFTBRACKET, XK_bracketleft},
    {220, SDLK_BACKSLASH, XK_backslash},    {221, SDLK_RIGHTBRACKET, XK_bracketright},
    {222, SDLK_QUOTE, XK_apostrophe},
};

// (code, SDL button, X button): middle, back and forward.
constexpr std::uint32_t kButtons[][3]{{4, SDL_BUTTON_MIDDLE, 2}, {5, SDL_BUTTON_X1, 8}, {6, SDL_BUTTON_X2, 9}};

template <class Field, class Value>
std::uint32_t code_in_table(Field field, Value value) {
    for (const auto& key : kKeys)
        if (key.*field == value) return key.code;
    return 0;
}

// Keys with a fixed English name (the rest of the table names themselves).
const char* fixed_name(std::uint32_t code) {
    switch (code) {
        case 8: return "Backspace";
        case 9: return "Tab";
        case 13: return "Enter";
        case 19: return "Pause";
        case 20: return "Caps Lock";
        case 27: return "Esc";
        case 33: return "Page Up";
        case 34: return "Page Down";
        case 35: return "End";
        case 36: return "Home";
        case 37: return "Left";
        case 38: return "Up";
        case 39: return "Right";
        case 40: return "Down";
        case 45: return "Insert";
        case 46: return "Delete";
        case 106: return "Numpad *";
        case 107: return "Numpad +";
        case 109: return "Numpad -";
        case 110: return "Numpad .";
        case 111: return "Numpad /";
        case 144: return "Num Lock";
        case 145: return "Scroll Lock";
        case 160: return "Left Shift";
        case 161: return "Right Shift";
        case 162: return "Left Ctrl";
        case 163: return "Right Ctrl";
        case 164: return "Left Alt";
        case 165: return "Right Alt";
        case 186: return ";";
        case 187: return "=";
        case 188: return ",";
        case 189: return "-";
        case 190: return ".";
        case 191: return "/";
        case 192: return "`";
        case 219: return "[";
        case 220: return "\\";
        case 221: return "]";
        case 222: return "'";
        default: return nullptr;
    }
}

}  // namespace

std::string key_name(std::uint32_t code) {
    switch (code) {
        case 0: return std::string(i18n::tr_contextual(i18n::marked("no key chosen for push to talk\x04" "None")));
        case 4: return std::string(i18n::tr("Middle Mouse"));
        case 5: return std::string(i18n::tr("Mouse 4"));
        case 6: return std::string(i18n::tr("Mouse 5"));
        case 32: return std::string(i18n::tr("Space"));
        default: break;
    }
    if (const char* name = fixed_name(code)) return name;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
    if (code >= 96 && code <= 105) return i18n::tr_args("Numpad {n}", {{"n", code - 96}});
    if (code >= 112 && code <= 135) return fmt::format("F{}", code - 111);
    return i18n::tr_args("Key {code}", {{"code", fmt::format("0x{:02x}", code)}});
}

std::uint32_t code_of_window_key(std::int32_t sdl_keycode) {
    if (sdl_keycode >= SDLK_a && sdl_keycode <= SDLK_z) return static_cast<std::uint32_t>('A' + (sdl_keycode - SDLK_a));
    if (sdl_keycode >= SDLK_0 && sdl_keycode <= SDLK_9) return static_cast<std::uint32_t>('0' + (sdl_keycode - SDLK_0));
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F12) return static_cast<std::uint32_t>(112 + (sdl_keycode - SDLK_F1));
    if (sdl_keycode >= SDLK_F13 && sdl_keycode <= SDLK_F24)
        return static_cast<std::uint32_t>(124 + (sdl_keycode - SDLK_F13));
    return code_in_table(&Key::sdl, sdl_keycode);
}

std::uint32_t code_of_window_scancode(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
    return code_of_window_key(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
}

std::uint32_t code_of_window_button(std::uint8_t sdl_button) {
    if (sdl_button == SDL_BUTTON_LEFT) return 1;
    if (sdl_button == SDL_BUTTON_RIGHT) return 2;
    for (const auto& button : kButtons)
        if (button[1] == sdl_button) return button[0];
    return 0;
}

std::uint32_t code_of_keysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<std::uint32_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<std::uint32_t>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<std::uint32_t>(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<std::uint32_t>(112 + (keysym - XK_F1));
    return code_in_table(&Key::keysym, keysym);
}

std::uint32_t code_of_x_button(unsigned int button) {
    for (const auto& entry : kButtons)
        if (entry[2] == button) return entry[0];
    return 0;
}

}  // namespace kestrava::hotkey
