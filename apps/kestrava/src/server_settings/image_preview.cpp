/*
 * Keeps one decoded picture per ImagePreview: a new key triggers a decode and texture upload, and
 * later calls with the same key go straight to painting.
 */
#include "server_settings/image_preview.hpp"

#include <algorithm>

#include "text_render/gl/imgui_bridge.hpp"
#include "ui/image_codec.hpp"

namespace kestrava::server_settings {

bool paint_image_preview(ImDrawList& list, ImagePreview& preview, std::string_view key, std::span<const std::uint8_t> bytes,
                         ImVec2 min, ImVec2 max, float rounding, PreviewFit fit) {
    if (preview.shown != key) {
        // The key is stored before decoding, so bytes that fail are not tried again on every
        // frame.
        preview.shown = std::string(key);
        preview.decoded = false;
        if (auto image = ui::image_codec::decode(bytes)) {
            ui::texture_from_rgba(preview.slot, key, image->rgba.data(), image->rgba.size(), image->width, image->height);
            preview.decoded = preview.slot.texture.has_value();
            preview.size = {static_cast<float>(image->width), static_cast<float>(image->height)};
        }
    }
    if (!preview.decoded) return false;
    if (fit == PreviewFit::contain && preview.size.x > 0 && preview.size.y > 0) {
        // The smaller ratio wins: a 200x100 picture in a 100x100 box gets scale 0.5, becomes
        // 100x50 and starts 25 lower. Min is moved first because the new max is measured from it.
        const float scale = std::min((max.x - min.x) / preview.size.x, (max.y - min.y) / preview.size.y);
        const ImVec2 shown{preview.size.x * scale, preview.size.y * scale};
        min = {min.x + (max.x - min.x - shown.x) / 2, min.y + (max.y - min.y - shown.y) / 2};
        max = {min.x + shown.x, min.y + shown.y};
    }
    list.AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(*preview.slot.texture), min, max, {0, 0}, {1, 1}, IM_COL32_WHITE,
                         rounding);
    return true;
}

}  // namespace kestrava::server_settings
