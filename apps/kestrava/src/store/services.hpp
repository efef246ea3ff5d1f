#pragma once
// What the store asks of other subsystems: the account locale (REST client and
// interface language), translations, Twemoji codes and the role colour
// saturation. The shell connects the real ones at start-up; until then the
// store uses English texts, plain code-point codes and full saturation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrava::store {

struct Services {
    // Called with READY's "user"."locale": the shell sends the backend
    // Command::SetAccountLocale (the REST client's locale is the network
    // thread's), then calls i18n::set_language.
    void (*apply_account_locale)(std::string_view locale) = nullptr;
    // i18n::tr.
    std::string (*translate)(std::string_view english) = nullptr;
    // emoji::image_code.
    std::string (*emoji_image_code)(std::string_view emoji) = nullptr;
    // The interface language translate() answers in (i18n::current_language):
    // lists holding translated texts are rebuilt when it changes.
    std::size_t (*language)() = nullptr;
};

// Replaces the connected services (interface thread, before the first READY).
void connect_services(Services services);

void apply_account_locale(std::string_view locale);
std::string tr(std::string_view english);
std::string emoji_image_code(std::string_view emoji);
std::size_t language();

// The Twemoji code of an emoji without a table: its code points in lower-case
// hex joined by "-", variation selectors (U+FE0F) left out.
std::string plain_emoji_code(std::string_view emoji);

// The role colour saturation, 0..1; full until set. The shell sets it from the
// local preferences (prefs::COLOR_SATURATION) whenever it applies them.
void set_color_saturation(float saturation);
float color_saturation();
// A role colour (0xRRGGBB) through that saturation: each channel moved toward
// its grey (0.299 R + 0.587 G + 0.114 B) and rounded; unchanged from 0.995 up.
std::uint32_t saturated_color(std::uint32_t rgb);

}  // namespace kestrava::store
