#pragma once
// The theme the user's choices make: a built-in base theme, a CSS theme's
// colour overrides on it, and a gradient preset over it.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "style/theme.hpp"

namespace kestrava::style {

// The preset number of a local theme key "preset:" followed by decimal digits.
std::optional<std::uint32_t> preset_id(const std::optional<std::string>& theme_color);

// The client theme of the account, as its synced settings hold it: a preset,
// or the user's own gradient colours with their angle and intensity.
struct AccountTheme {
    std::optional<std::uint32_t> preset;
    std::vector<Colour> colours;
    float angle = 0;
    std::optional<float> intensity;  // 0..100
    bool operator==(const AccountTheme&) const = default;
};
// The intensity of a gradient the user never set one for.
inline constexpr float kDefaultTintIntensity = 85;

// The built-in theme `base` ("dark" when empty) with `overrides` (token name to
// straight RGBA), under the gradient preset `theme_color` names (a light
// preset takes the light theme as its base). Without a `theme_color` the
// account's own theme holds: its preset the same way (an unknown one is passed
// over), else its colours tint the theme.
Theme chosen_theme(std::string_view base, const std::optional<std::string>& theme_color,
                   const std::map<std::string, Colour, std::less<>>& overrides = {},
                   const AccountTheme* account = nullptr);

}  // namespace kestrava::style
