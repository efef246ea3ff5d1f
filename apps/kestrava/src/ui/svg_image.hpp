#pragma once
// SVG documents (the tinted icons) drawn with librsvg into textures of the
// painter's texture manager, one per document and pixel size, kept for the run
// of the window.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "text_render/paint/image.hpp"
#include "ui/colors.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::ui {

// The document scaled to fill width × height pixels (its aspect kept, centred),
// as premultiplied RGBA; the parser's message when it is not a usable SVG.
std::expected<ondrel::image::ColorImage, std::string> rasterise_svg(std::span<const std::uint8_t> svg,
                                                                    std::size_t width, std::size_t height);

// The texture of the document at `uri` for a size in points at the current
// pixel density; made on first use, failed for bytes that are not SVG.
ImageResult svg_image(std::string_view uri, std::span<const std::uint8_t> svg, ImVec2 size);
// Frees the texture `svg_image` made for `uri` at `size`; the next use makes it again.
void forget_svg_image(std::string_view uri, ImVec2 size);

// An inline SVG whose paints use `currentColor`, drawn in `color` at a size in
// points; the document is cached under the name and the colour.
ImageResult svg_icon(std::string_view name, std::string_view svg, Color32 color, ImVec2 size);

// One of the built-in tinted icons drawn into [min, max]; false (nothing
// drawn) for a name not in the table or an icon that could not be drawn.
bool paint_tinted_icon(ImDrawList& list, std::string_view name, Color32 color, ImVec2 min, ImVec2 max);

}  // namespace kestrava::ui
