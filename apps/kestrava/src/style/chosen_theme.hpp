#pragma once
// The theme the user's choices make: a built-in base theme, a CSS theme's
// colour overrides on it, and a gradient preset over it.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "style/theme.hpp"

namespace kestrava::style {

// The preset number of a local theme key "preset:" followed by decimal digits.
std::optional<std::uint32_t> preset_id(const std::optional<std::string>& theme_color);

// The built-in theme `base` ("dark" when empty) with `overrides` (token name to
// straight RGBA), under the gradient preset `theme_color` names (a light
// preset takes the light theme as its base).
Theme chosen_theme(std::string_view base, const std::optional<std::string>& theme_color,
                   const std::map<std::string, Colour, std::less<>>& overrides = {});

}  // namespace kestrava::style
