#pragma once
// ThumbHash, the published compact placeholder format: a few bytes decode to a
// small blurred RGBA image (straight alpha), at most 32 pixels on a side.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "text_render/paint/image.hpp"

namespace kestrava::ui::thumbhash {

struct Image {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, top row first
};

// None when the hash is too short for the coefficients its header announces.
std::optional<Image> decode(std::span<const std::uint8_t> hash);

// The hash text as sent: standard base64 with or without its "=" padding.
std::optional<std::vector<std::uint8_t>> bytes_from_text(std::string_view text);

// Straight to premultiplied alpha, for the painter.
ondrel::image::ColorImage premultiplied(const Image& image);

}  // namespace kestrava::ui::thumbhash
