#pragma once
// Painting images: cover-filling a rectangle, an image with a ThumbHash
// placeholder until it loads, and textures made from pixel buffers.

#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "text_render/paint/image.hpp"
#include "text_render/paint/mesh.hpp"
#include "ui/image_loader.hpp"
#include "ui/response.hpp"

namespace ondrel::textures {
class TextureManager;
}

namespace kestrava::ui {

// The texture coordinates that show the centre of an iw × ih image filling a
// w × h rectangle without distortion: (u0, v0, u1, v1).
ImVec4 cover_uv(ImVec2 rect_size, ImVec2 image_size);

// Paints the image at `url` over [min, max], centre-cropped; nothing while it loads or failed.
// `corners` chooses which corners take the rounding.
void paint_image_cover(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view url, float rounding,
                       ImDrawFlags corners = ImDrawFlags_RoundCornersAll);

// Over a picture's box while it is not there: a turning arc while it loads
// (another frame soon), a broken-picture mark once it failed, sized to the box.
void paint_image_status(ImDrawList& list, ImVec2 min, ImVec2 max, ImageState state);
// Half the height of that mark (and the arc's radius) in a box of `side` points.
float image_status_radius(float side);

struct SizedImage {
    std::string url;
    float width = 0;
    float height = 0;
};
// The image when loaded; until then its ThumbHash (decoded once per text) or
// a flat tint, with the loading or failure mark over it. `corners` chooses
// which corners take the rounding.
Response placeholder_image(const SizedImage& image, const std::optional<std::string>& thumbhash, ImVec2 size,
                           float rounding, ImDrawFlags corners = ImDrawFlags_RoundCornersAll);

// A texture slot the caller keeps across frames.
struct TextureSlot {
    std::optional<ondrel::TextureId> texture;
};
// Copies premultiplied RGBA pixels into the slot's texture (made on first
// use); nothing for an empty picture or a buffer shorter than its size.
void texture_from_rgba(TextureSlot& slot, std::string_view name, const std::uint8_t* pixels, std::size_t byte_count,
                       std::size_t width, std::size_t height, const ondrel::image::TextureOptions& options = {});
void texture_from_rgba(ondrel::textures::TextureManager& textures, TextureSlot& slot, std::string_view name,
                       const std::uint8_t* pixels, std::size_t byte_count, std::size_t width, std::size_t height,
                       const ondrel::image::TextureOptions& options = {});
// Hands a decoded video picture to the slot's video texture (made on first
// use) without copying it; nothing for an empty picture or a buffer shorter
// than its size. The texture manager uploads it at the size it is shown at
// (ondrel::textures::TextureManager::show_video).
void video_texture(ondrel::textures::TextureManager& textures, TextureSlot& slot, std::string_view name,
                   ondrel::image::VideoPicture picture);
// Hands a camera picture to the slot's texture as it is, without copying or
// scaling it: one upload of its pixels into the texture it already has.
// Nothing for an empty picture or a buffer whose length is not its size.
void camera_texture(ondrel::textures::TextureManager& textures, TextureSlot& slot, std::string_view name,
                    ondrel::image::VideoPicture picture);

}  // namespace kestrava::ui
