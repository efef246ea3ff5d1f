#pragma once
// Names of animated pictures: the animation key of an image URL, the URL it is
// fetched from, frame URIs ("<key>#vframe=<n>"), and straight-alpha RGBA made
// into the painter's premultiplied colour image.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text_render/paint/image.hpp"

namespace kestrava::video {

inline constexpr std::string_view kFrameTag = "#vframe=";

// Normalises a GIF URL so that the key never ends with ".gif"; idempotent.
std::string animation_key(std::string_view uri);

// The URL a key is fetched from: cut at its first '#', the separator added by
// animation_key removed again.
std::string fetch_url(std::string_view key);

// (key, frame index) of a frame URI; none for any other URI.
std::optional<std::pair<std::string, uint64_t>> split_vframe(std::string_view uri);

// "<key>#vframe=<index>"
std::string frame_uri(std::string_view key, uint64_t index);

// A decimal number: optional '+', then at least one digit, within 64 bits.
std::optional<uint64_t> parse_decimal(std::string_view text);

// Premultiplies (in linear light) in place and keeps the buffer; fails on a
// length that is not a whole number of pixels.
std::expected<ondrel::image::ColorImage, std::string> color_image_from_rgba(std::vector<uint8_t> rgba,
                                                                           std::array<std::size_t, 2> size);

}  // namespace kestrava::video
