#pragma once
// Building a badge's picture: its palette from the server's colours, the
// 16×16 grid it codes, and that grid scaled by area to n×n premultiplied pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text_render/paint/image.hpp"

namespace kestrava::server_tags {

// Straight R, G, B, A.
using Cell = std::array<std::uint8_t, 4>;
using Grid = std::array<Cell, 256>;

// Relative luminance of an sRGB colour with channels 0..255.
double relative_luminance(double r, double g, double b);
// The weights (of the target, of the colour's own luminance) a share t stands for.
std::pair<double, double> luminance_weights(double t);
// The palette's colours in order; `secondary` is ignored for a one-colour design.
std::vector<Cell> badge_palette(std::string_view palette, std::optional<std::uint32_t> primary,
                                std::optional<std::uint32_t> secondary, std::uint8_t colours);
Grid decode_pixels(std::string_view pixels, const std::vector<Cell>& palette);
// n×n premultiplied RGBA by area averaging.
ondrel::image::ColorImage scale_grid(const Grid& grid, std::size_t n);
// The badge at n×n pixels; none above badge 40.
std::optional<ondrel::image::ColorImage> badge_image(std::uint8_t badge, std::optional<std::uint32_t> primary,
                                                     std::optional<std::uint32_t> secondary, std::size_t n);
// "tag-badge-5-None-Some(255)-24".
std::string badge_texture_name(std::uint8_t badge, std::optional<std::uint32_t> primary,
                               std::optional<std::uint32_t> secondary, std::size_t n);

}  // namespace kestrava::server_tags
