#pragma once
// The image-loader registry the widgets ask for textures by URI and size.
// The media subsystem installs the real loaders; until then every image is
// pending, so placeholders and initials show. Tests install a fake.

#include <functional>
#include <string_view>

#include <imgui/imgui.h>

#include "text_render/paint/mesh.hpp"

namespace kestrava::ui {

enum class ImageState { pending, ready, failed };

struct ImageResult {
    ImageState state = ImageState::pending;
    ondrel::TextureId texture;
    ImVec2 size{0, 0};  // the picture's size in pixels when ready
    // The picture's part of the texture: all of it, or its cell of an atlas.
    ImVec2 uv_min{0, 0}, uv_max{1, 1};
};

using ImageLoader = std::function<ImageResult(std::string_view uri, ImVec2 size)>;

// Installs the loaders (null: back to "not loaded").
void set_image_loader(ImageLoader loader);
ImageResult load_image(std::string_view uri, ImVec2 size);

// Paints a ready texture into [min, max] with texture coordinates uv0..uv1
// of the picture (inside its part of the texture),
// multiplied by `tint` (white: as it is), with rounded corners.
void paint_texture(ImDrawList& list, const ImageResult& image, ImVec2 min, ImVec2 max, float rounding = 0.0f,
                   ImVec2 uv0 = {0, 0}, ImVec2 uv1 = {1, 1}, ImU32 tint = IM_COL32_WHITE,
                   ImDrawFlags rounded_corners = ImDrawFlags_RoundCornersAll);

}  // namespace kestrava::ui
