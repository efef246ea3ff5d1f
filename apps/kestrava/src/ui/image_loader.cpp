/*
 * Keeps one process-wide loader function, passes image requests to it, and paints the textures it
 * returns through ImGui. Callers may ask again each frame, and paint_texture skips results that
 * aren't ready.
 */
#include "ui/image_loader.hpp"

#include "text_render/gl/imgui_bridge.hpp"
#include "ui/texture_batches.hpp"

namespace kestrava::ui {

namespace {

ImageLoader& installed() {
    static ImageLoader loader;
    return loader;
}

}  // namespace

void set_image_loader(ImageLoader loader) { installed() = std::move(loader); }

ImageResult load_image(std::string_view uri, ImVec2 size) {
    const ImageLoader& loader = installed();
    // An empty std::function throws when called; the default result, in the pending state, stands
    // in for it.
    return loader ? loader(uri, size) : ImageResult{};
}

void paint_texture(ImDrawList& list, const ImageResult& image, ImVec2 min, ImVec2 max, float rounding, ImVec2 uv0,
                   ImVec2 uv1, ImU32 tint, ImDrawFlags rounded_corners) {
    if (image.state != ImageState::ready) return;
    void* id = ondrel_gl::imgui_bridge::to_imgui(image.texture);
    // Maps picture coordinates into the atlas cell: with a cell from 0.5 to 0.75, a uv0.x of 0.5
    // becomes 0.5 + 0.5 × 0.25 = 0.625.
    const ImVec2 span{image.uv_max.x - image.uv_min.x, image.uv_max.y - image.uv_min.y};
    uv0 = {image.uv_min.x + uv0.x * span.x, image.uv_min.y + uv0.y * span.y};
    uv1 = {image.uv_min.x + uv1.x * span.x, image.uv_min.y + uv1.y * span.y};
    TextureBatch::Into pass(list, TextureBatch::Pass::images);
    if (rounding > 0.0f) list.AddImageRounded(id, min, max, uv0, uv1, tint, rounding, rounded_corners);
    else list.AddImage(id, min, max, uv0, uv1, tint);
}

}  // namespace kestrava::ui
