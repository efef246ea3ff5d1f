#pragma once
// Translating a client-mod CSS theme: the custom properties its root rules
// set become overrides of the 21 colour tokens that can be replaced, and its
// font-family values become the interface and code font lists.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "solvane/src/theme/css_colour.hpp"

namespace solvane::theme {

// One token row: the token, what it colours, and the custom properties that
// may supply it, the first giving a colour winning.
struct Slot {
    std::string_view token;
    std::string_view label;
    std::vector<std::string_view> variables;
};
const std::array<Slot, 21>& slots();

// One translated token.
struct Mapped {
    std::string variable;  // the custom property that supplied the colour
    std::string_view token;
    std::string_view label;
    Rgba color;
    friend bool operator==(const Mapped&, const Mapped&) = default;
};

// A custom property whose value could not be read as a colour.
struct UnreadColor {
    std::string variable;
    std::string value;
    friend bool operator==(const UnreadColor&, const UnreadColor&) = default;
};

struct Translation {
    std::vector<Mapped> mapped;         // in slot order, at most one per row
    std::vector<UnreadColor> warnings;  // custom properties present whose value is no colour
    std::vector<std::string> fonts;     // interface text families, in preference order
    std::vector<std::string> code_fonts;
    std::map<std::string, Rgba, std::less<>> overrides;  // token name to colour: the pairs of `mapped`
    std::size_t found = 0;                               // distinct custom properties collected
    friend bool operator==(const Translation&, const Translation&) = default;
};

// The translation of one stylesheet (the theme, a line feed, then QuickCSS,
// so that QuickCSS's values win). Never fails.
Translation translate(std::string_view css);

// Whether a rule's selector text is one a theme sets its variables on: the
// root, html, body or a dark theme class, and not only the light theme.
bool selector_matches(std::string_view selector);

}  // namespace solvane::theme
