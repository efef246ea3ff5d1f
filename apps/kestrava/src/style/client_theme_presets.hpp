#pragma once
// The service's 24 gradient client themes, by preset number.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrava::style {

struct PresetStop {
    std::uint32_t rgb;  // 0xRRGGBB, opaque
    float percent;      // position along the gradient line, 0..100
};

struct ClientThemePreset {
    std::string_view name;  // English; translated when shown
    std::uint32_t id;
    float angle;  // degrees, CSS convention
    bool light;   // shown over the light base theme
    std::span<const PresetStop> stops;
};

// The preset of that number (0..23), none above.
std::optional<ClientThemePreset> client_theme_preset(std::uint32_t id);

inline constexpr std::uint32_t kClientThemePresetCount = 24;

}  // namespace kestrava::style
