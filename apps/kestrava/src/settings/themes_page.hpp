#pragma once
// The Themes page: a client-mod CSS theme loaded from an https address or a
// local .css file, what its translation gave, and QuickCSS.

#include <cstdint>
#include <string>
#include <string_view>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// The page's edits, filled from the saved settings when first shown.
struct ThemesPageState {
    bool filled = false;
    std::string source;
    std::string quick_css;
};

// What a source text asks for; schemes compare without case.
enum class ThemeSourceKind : std::uint8_t { empty, plain_http, https, file };
ThemeSourceKind theme_source_kind(std::string_view text);

// Fetches an https source or reads a file source, as the saved source is at
// start; a plain http or blank source does nothing.
void open_theme_source(Host& host, std::string_view source);
// "Load": refuses plain http, saves the source, then fetches it or reads it as a file.
void load_theme_source(Host& host, std::string_view typed);
// "Reset": the default theme again.
void reset_theme(Host& host);

void themes_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
