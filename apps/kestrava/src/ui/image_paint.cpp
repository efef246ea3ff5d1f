#include "ui/image_paint.hpp"

#include <fmt/format.h>
#include <imgui/imgui_internal.h>

#include <algorithm>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "ui/thumbhash.hpp"

namespace kestrava::ui {

namespace {

// What a ThumbHash text gave: a texture, or nothing (the flat fill stays).
struct Placeholder {
    std::optional<ondrel::TextureId> texture;
};

std::optional<ondrel::TextureId> decode_placeholder(const std::string& text) {
    const auto bytes = thumbhash::bytes_from_text(text);
    if (!bytes) return std::nullopt;
    const auto image = thumbhash::decode(*bytes);
    // The byte count must match the size exactly, 4 × 2 pixels being 32 bytes, before the image
    // goes on to become a texture.
    if (!image || image->width == 0 || image->height == 0 || image->width * image->height * 4 != image->rgba.size())
        return std::nullopt;
    return context().textures().alloc(fmt::format("thumbhash-{}", text), thumbhash::premultiplied(*image));
}

}  // namespace

// s is the larger of the two scales, so the picture covers both sides and the overhang is cut
// equally at both ends. A 200 × 100 picture in a 100 × 100 rectangle gives s = 1, vx = 0.5 and vy
// = 1, hence (0.25, 0, 0.75, 1). Image sides below 1 count as 1 to avoid dividing by zero.
ImVec4 cover_uv(ImVec2 rect, ImVec2 image) {
    const float iw = std::max(image.x, 1.0f), ih = std::max(image.y, 1.0f);
    const float s = std::max(rect.x / iw, rect.y / ih);
    const float vx = std::min(rect.x / s / iw, 1.0f), vy = std::min(rect.y / s / ih, 1.0f);
    return {(1 - vx) / 2, (1 - vy) / 2, (1 + vx) / 2, (1 + vy) / 2};
}

void paint_image_cover(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view url, float rounding,
                       ImDrawFlags corners) {
    const ImVec2 size{max.x - min.x, max.y - min.y};
    const ImageResult image = load_image(url, size);
    if (image.state != ImageState::ready) return;
    const ImVec4 uv = cover_uv(size, image.size);
    paint_texture(list, image, min, max, rounding, {uv.x, uv.y}, {uv.z, uv.w}, IM_COL32_WHITE, corners);
}

// A box side of 100 gives 16; the limits take over below 43.75 and above 125.
float image_status_radius(float side) { return std::clamp(side * 0.16f, 7.0f, 20.0f); }

void paint_image_status(ImDrawList& list, ImVec2 min, ImVec2 max, ImageState state) {
    if (state == ImageState::ready) return;
    const float side = std::min(max.x - min.x, max.y - min.y);
    if (side < 16.0f) return;  // too small to tell: the tint alone
    const ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const float r = image_status_radius(side);
    const ImU32 ink = IM_COL32(255, 255, 255, 150);
    if (state == ImageState::pending) {
        // The angle follows the clock at 5 radians a second, about 1.26 seconds a turn, so the
        // speed doesn't depend on the frame rate. The arc covers 4.4 of the 6.28 radians, leaving
        // a gap that shows the turning.
        const float turn = static_cast<float>(ImGui::GetTime()) * 5.0f;
        list.PathArcTo(c, r, turn, turn + 4.4f, 24);
        list.PathStroke(ink, 0, std::max(2.0f, r / 6));
        // Without this request the arc would stand still until something else caused a frame.
        context().request_repaint();
        return;
    }
    // A framed landscape (two hills and a sun) crossed out.
    const float w = r * 1.25f, h = r;
    const float stroke = std::max(1.5f, r / 8);
    list.AddRect({c.x - w, c.y - h}, {c.x + w, c.y + h}, ink, r * 0.2f, 0, stroke);
    const ImVec2 hills[] = {{c.x - w, c.y + h * 0.6f}, {c.x - w * 0.35f, c.y - h * 0.1f}, {c.x + w * 0.1f, c.y + h * 0.4f},
                            {c.x + w * 0.45f, c.y + h * 0.05f}, {c.x + w, c.y + h * 0.55f}};
    list.AddPolyline(hills, 5, ink, 0, stroke);
    list.AddCircleFilled({c.x + w * 0.45f, c.y - h * 0.45f}, r * 0.16f, ink);
    // The wide dark line goes first, so that it leaves an edge around the light one drawn over it.
    list.AddLine({c.x - w * 1.2f, c.y + h * 1.2f}, {c.x + w * 1.2f, c.y - h * 1.2f}, IM_COL32(0, 0, 0, 120), stroke * 3);
    list.AddLine({c.x - w * 1.2f, c.y + h * 1.2f}, {c.x + w * 1.2f, c.y - h * 1.2f}, ink, stroke);
}

Response placeholder_image(const SizedImage& image, const std::optional<std::string>& hash, ImVec2 size, float rounding,
                           ImDrawFlags corners) {
    const ImageResult loaded = load_image(image.url, size);
    // Space is taken in every state and even when out of view, so the layout doesn't shift once
    // the picture arrives.
    Response r = allocate(size, Sense::click);
    if (loaded.state == ImageState::ready) {
        if (r.visible) paint_texture(*ImGui::GetWindowDrawList(), loaded, r.min, r.max, rounding, {0, 0}, {1, 1},
                                     IM_COL32_WHITE, corners);
        return r;
    }
    // Reached only while the picture is pending or failed; a loaded one returns above without
    // setting the cursor here.
    pointing_hand_on_hover(r);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    std::optional<ondrel::TextureId> texture;
    if (hash) {
        // The prefix is part of the key, to keep it apart from ids hashed from the bare text.
        const std::string key_text = "thumbhash" + *hash;
        const Id key = ImHashStr(key_text.c_str(), key_text.size());
        // A failed decode is stored as well, as a Placeholder without a texture, so a bad text is
        // not decoded again each frame.
        texture = context().memory().get_or_insert_with<Placeholder>(key, Memory::Lifetime::persistent, [&] {
            return Placeholder{decode_placeholder(*hash)};
        }).texture;
    }
    if (texture) {
        // Wraps the placeholder as a ready result with the default full texture range, so it takes
        // the same painting path and rounding as the real picture.
        const ImageResult ready{ImageState::ready, *texture, size};
        paint_texture(list, ready, r.min, r.max, rounding, {0, 0}, {1, 1}, IM_COL32_WHITE, corners);
    } else {
        list.AddRectFilled(r.min, r.max, imgui(warm_gray(15)), rounding, corners);
    }
    paint_image_status(list, r.min, r.max, loaded.state);
    return r;
}

void texture_from_rgba(TextureSlot& slot, std::string_view name, const std::uint8_t* pixels, std::size_t byte_count,
                       std::size_t width, std::size_t height, const ondrel::image::TextureOptions& options) {
    texture_from_rgba(context().textures(), slot, name, pixels, byte_count, width, height, options);
}

void texture_from_rgba(ondrel::textures::TextureManager& textures, TextureSlot& slot, std::string_view name,
                       const std::uint8_t* pixels, std::size_t byte_count, std::size_t width, std::size_t height,
                       const ondrel::image::TextureOptions& options) {
    // A longer buffer is accepted and its tail ignored: 2 × 2 pixels need 16 bytes, and of 20 only
    // the first 16 are copied.
    if (width == 0 || height == 0 || byte_count < width * height * 4) return;
    ondrel::image::ColorImage image;
    image.size = {width, height};
    image.rgba.assign(pixels, pixels + width * height * 4);
    // The name is used only on the first call; later ones replace the pixels under the same id, so
    // ids already handed out stay valid.
    if (slot.texture) textures.set(*slot.texture, {std::move(image), options, std::nullopt});
    else slot.texture = textures.alloc(std::string(name), std::move(image), options);
}

void camera_texture(ondrel::textures::TextureManager& textures, TextureSlot& slot, std::string_view name,
                    ondrel::image::VideoPicture picture) {
    // The length must match exactly, unlike in texture_from_rgba: the buffer is handed over whole,
    // with no copy that could leave out a tail.
    if (!picture.whole() || picture.rgba->size() != picture.size[0] * picture.size[1] * 4) return;
    ondrel::image::SharedColorImage image{picture.size, std::move(picture.rgba)};
    constexpr ondrel::image::TextureOptions kOpaque{.opaque_video = true};
    if (slot.texture) textures.set(*slot.texture, {std::move(image), kOpaque, std::nullopt});
    else slot.texture = textures.alloc(std::string(name), std::move(image), kOpaque);
}

void video_texture(ondrel::textures::TextureManager& textures, TextureSlot& slot, std::string_view name,
                   ondrel::image::VideoPicture picture) {
    if (!picture.whole()) return;
    // The picture is moved on, so its buffer belongs to the texture manager afterwards.
    if (slot.texture) textures.set_video(*slot.texture, std::move(picture));
    else slot.texture = textures.alloc_video(std::string(name), std::move(picture));
}

}  // namespace kestrava::ui
