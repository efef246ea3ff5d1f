#pragma once
// The Language & Time page: the account's language, which the interface
// follows, and the clock format.

#include <string>
#include <string_view>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// The language the page shows: the account's "locale" while the window is
// drawn in it (a code the page doesn't list stays as written), else the
// window's own ("en-US" for English keys).
std::string shown_locale(const Host& host);
// The language's own name for a code the page lists, else the code itself.
std::string language_display(std::string_view code);
// Sends the locale when it differs from the shown one.
void choose_language(Host& host, std::string_view code);
// Switches the clock format and saves it when it changes.
void choose_hour24(Host& host, bool hour24);

void language_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
