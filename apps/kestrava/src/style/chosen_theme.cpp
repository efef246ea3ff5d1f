/*
 * Settles which theme applies by going from the strongest choice to the weakest. A local theme key
 * shuts out the account's theme even when it names no usable preset; a preset found either way
 * wins over custom colours, and the plain base theme with its overrides is what remains.
 */
#include "style/chosen_theme.hpp"

#include <charconv>

#include "style/client_theme_presets.hpp"

namespace kestrava::style {

std::optional<std::uint32_t> preset_id(const std::optional<std::string>& theme_color) {
    constexpr std::string_view kPresetPrefix = "preset:";
    if (!theme_color || !theme_color->starts_with(kPresetPrefix)) return std::nullopt;
    const std::string_view digits = std::string_view(*theme_color).substr(kPresetPrefix.size());
    std::uint32_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole rest of the key must be a number that fits: "preset:12" gives 12, while "preset:",
    // "preset:12x" and "preset:4294967296" give none.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return id;
}

Theme chosen_theme(std::string_view base, const std::optional<std::string>& theme_color,
                   const std::map<std::string, Colour, std::less<>>& overrides, const AccountTheme* account) {
    if (base.empty()) base = "dark";
    const AccountTheme* own = theme_color ? nullptr : account;
    const auto id = own ? own->preset : preset_id(theme_color);
    // An unknown number such as 24 falls through to the code below, where account colours can
    // still apply.
    if (id)
        if (const auto preset = client_theme_preset(*id))
            return Theme::with_overrides(preset->light ? "light" : base, overrides).from_custom_colors(*preset);
    const Theme theme = Theme::with_overrides(base, overrides);
    if (own && !own->colours.empty())
        return theme.tinted(own->colours, own->angle, own->intensity.value_or(kDefaultTintIntensity));
    return theme;
}

}  // namespace kestrava::style
