#pragma once
// PNG and JPEG through libpng and libjpeg-turbo, and the Lanczos3 shrink, for
// images the user uploads. Pixels are straight-alpha RGBA, top row first.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace kestrava::ui::image_codec {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes PNG or JPEG bytes (recognised by their signature).
std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes);
std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image);
// Alpha is dropped: 8-bit RGB at `quality` (0..100).
std::expected<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image, int quality);

// Resamples to width × height with a Lanczos filter of radius 3 (alpha-weighted).
RgbaImage resize_lanczos3(const RgbaImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace kestrava::ui::image_codec
