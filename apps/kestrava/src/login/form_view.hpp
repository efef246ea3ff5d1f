#pragma once
// The login card's contents: heading, framed fields, error box, primary
// button and the line that switches between signing in and registering.
// The texts are the login screen's own Portuguese and are never translated.

#include <optional>
#include <string>
#include <string_view>

#include "login/login_form.hpp"
#include "login/palette.hpp"

namespace kestrava::login {

// Lays the form out at the available width; `submit` is set (never cleared)
// when the button or Enter in a field asks for a sign-in.
void form(LoginForm& form, const Palette& palette, bool& submit);

void form_header(bool register_mode, const Palette& palette);
void field_label(const Palette& palette, std::string_view text);
// True when Enter was pressed in the field.
bool text_field(const Palette& palette, std::string& text, const char* name, bool password, bool enabled);
void error_box(const Palette& palette, std::string_view message);
// True when activated (never while busy).
bool primary_button(std::string_view label, bool busy);
// The title, button and mode-line texts of a mode.
struct FormTexts {
    const char* title;
    const char* subtitle;
    const char* login_label;
    const char* button;
    const char* question;
    const char* link;
};
FormTexts form_texts(bool register_mode);

}  // namespace kestrava::login
