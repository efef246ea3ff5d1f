#pragma once
// The login screen's and the account dialogs' colour set taken from a theme,
// and the one of the theme the window applied last.

#include "login/palette.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::login {

// The login screen's colours from a theme's tokens.
Palette login_palette(const style::Theme& theme);
// Of the theme applied last (the current theme's until one is applied).
const Palette& current_login_palette();
void set_current_login_palette(const Palette& palette);

}  // namespace kestrava::login
