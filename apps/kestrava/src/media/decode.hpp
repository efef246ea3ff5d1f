#pragma once
// Still-image decoding from encoded bytes to straight-alpha RGBA: the format
// is recognised from the bytes alone (PNG, JPEG, GIF, WebP, TIFF); of an
// animated file only the first frame is decoded.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "media/loader.hpp"

namespace kestrava::media {

enum class ImageFormat { png, jpeg, gif, webp, tiff, unknown };

ImageFormat sniff_format(std::string_view bytes);

struct DecodeLimits {
    uint32_t max_width = 16384;
    uint32_t max_height = 16384;
    std::size_t max_memory = 256u << 20;
};

struct RgbaImage {
    Size size{0, 0};
    std::vector<uint8_t> rgba;  // straight alpha, row-major, top row first
};

std::expected<RgbaImage, std::string> decode_still(std::string_view bytes, const DecodeLimits& limits = {});

// The limit error of a picture of that size, if it breaks one.
std::optional<std::string> check_limits(uint64_t width, uint64_t height, const DecodeLimits& limits);

}  // namespace kestrava::media
