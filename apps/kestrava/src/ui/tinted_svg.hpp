#pragma once
// Monochrome SVG icons recoloured to the colour a caller needs and handed to
// the image loaders as in-memory bytes; every result is cached for the run.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::ui::icons {

using SvgBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Gives the root element a fill of #RRGGBB (upper case); `colour` is 0xRRGGBB.
// `key` names the source and colour in the cache.
SvgBytes tint_svg(std::string_view key, std::string_view svg, std::uint32_t colour);

// A document recoloured for its `currentColor` paints, as the image loaders take
// it: `uri` is "bytes://add-server-{name}-{rrggbb}.svg"; `bytes` is the one
// cached copy. Both stay valid for the run: entries are never removed.
struct SvgIconSource {
    std::string_view uri;
    std::span<const std::uint8_t> bytes;
};
// The document with `color="#rrggbb"` placed first on its root element (text
// without "<svg " unchanged), built once per name and colour in SVG_ICON_CACHE;
// `rgb` is 0xRRGGBB, anything above it ignored. A thread asks the shared map
// (under its mutex) only for keys it has not asked for before.
SvgIconSource svg_icon_source(std::string_view name, std::string_view svg, std::uint32_t rgb);

// The process-wide map from "{name}-{rrggbb}" to the recoloured document.
struct SvgIconCache;
SvgIconCache& SVG_ICON_CACHE();

struct TintedIcon {
    SvgBytes bytes;
    std::string uri;  // "bytes://settings-<name>-<rrggbb>.svg"
};
// One of the built-in 24 × 24 line icons in a colour (red, green, blue of
// ImGui's packing, alpha ignored); none for a name not in the table.
std::optional<TintedIcon> tinted_svg(std::string_view name, std::uint32_t imgui_colour);

}  // namespace kestrava::ui::icons
