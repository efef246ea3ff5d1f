/*
 * Passes clipboard text to and from SDL while its video subsystem runs; otherwise a write is
 * silently dropped.
 */
#include "ui/clipboard.hpp"

#include <SDL.h>

namespace kestrava::ui::clipboard {

void set_text(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(text.c_str());
}

std::optional<std::string> text() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return std::nullopt;
    char* raw = SDL_GetClipboardText();
    if (!raw) return std::nullopt;
    std::string out(raw);
    // SDL allocated the string, so it is released with SDL_free once copied.
    SDL_free(raw);
    return out;
}

}  // namespace kestrava::ui::clipboard
