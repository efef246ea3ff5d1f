#pragma once
// Monochrome SVG icons recoloured to the colour a caller needs and handed to
// the image loaders as in-memory bytes; every result is cached for the run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::ui::icons {

using SvgBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Gives the root element a fill of #RRGGBB (upper case); `colour` is 0xRRGGBB.
// `key` names the source and colour in the cache.
SvgBytes tint_svg(std::string_view key, std::string_view svg, std::uint32_t colour);
// Gives the root element a color of #RRGGBB, which its `currentColor` paints take.
SvgBytes with_current_colour(std::string_view key, std::string_view svg, std::uint32_t colour);

struct TintedIcon {
    SvgBytes bytes;
    std::string uri;  // "bytes://settings-<name>-<rrggbb>.svg"
};
// One of the built-in 24 × 24 line icons in a colour (red, green, blue of
// ImGui's packing, alpha ignored); none for a name not in the table.
std::optional<TintedIcon> tinted_svg(std::string_view name, std::uint32_t imgui_colour);

}  // namespace kestrava::ui::icons
