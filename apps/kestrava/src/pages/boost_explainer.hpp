#pragma once
// The picture of the boost page's explainer video card: our own 686 × 386
// baseline JPEG built into the program ("bytes://boosts-video.jpg"), decoded
// and scaled once per pixel size into a texture of the interface context.

#include <cstddef>
#include <expected>
#include <span>
#include <string>

#include <imgui/imgui.h>

#include "text_render/paint/image.hpp"

namespace kestrava::pages::boosts {

namespace embedded {
std::span<const unsigned char> boosts_video();
}  // namespace embedded

inline constexpr std::string_view kExplainerUri = "bytes://boosts-video.jpg";

// The picture's pixels at width × height (never enlarged past 686 × 386).
std::expected<ondrel::image::ColorImage, std::string> explainer_pixels(std::size_t width, std::size_t height);
// Paints the picture over [min, max] with rounded corners; nothing when it does not decode.
void explainer_picture(ImDrawList& list, ImVec2 min, ImVec2 max, float rounding);

}  // namespace kestrava::pages::boosts
