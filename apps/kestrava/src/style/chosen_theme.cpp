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
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return id;
}

Theme chosen_theme(std::string_view base, const std::optional<std::string>& theme_color,
                   const std::map<std::string, Colour, std::less<>>& overrides) {
    if (base.empty()) base = "dark";
    if (const auto id = preset_id(theme_color))
        if (const auto preset = client_theme_preset(*id))
            return Theme::with_overrides(preset->light ? "light" : base, overrides).from_custom_colors(*preset);
    return Theme::with_overrides(base, overrides);
}

}  // namespace kestrava::style
