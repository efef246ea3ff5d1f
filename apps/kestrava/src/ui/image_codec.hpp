#pragma once
// PNG, JPEG and WebP through libpng, libjpeg-turbo and libwebp, and the
// Lanczos3 shrink, for images the user uploads. Pixels are straight-alpha RGBA, top row first.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrava::ui::image_codec {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes PNG, JPEG or WebP bytes (recognised by their signature).
std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes);

bool is_webp(std::span<const std::uint8_t> bytes);
// A refusal of a canvas by its size (a limit's error text), checked before its pixels are decoded.
using SizeCheck = std::function<std::optional<std::string>(std::uint32_t width, std::uint32_t height)>;
// A still WebP file, or an animated one's first frame on its canvas.
std::expected<RgbaImage, std::string> decode_webp(std::span<const std::uint8_t> bytes, const SizeCheck& check = {});
std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image);
// Alpha is dropped: 8-bit RGB at `quality` (0..100).
std::expected<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image, int quality);

// Resamples to width × height with a Lanczos filter of radius 3 (alpha-weighted).
RgbaImage resize_lanczos3(const RgbaImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace kestrava::ui::image_codec
