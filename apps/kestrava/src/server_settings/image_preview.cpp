#include "server_settings/image_preview.hpp"

#include "text_render/gl/imgui_bridge.hpp"
#include "ui/image_codec.hpp"

namespace kestrava::server_settings {

bool paint_image_preview(ImDrawList& list, ImagePreview& preview, std::string_view key, std::span<const std::uint8_t> bytes,
                         ImVec2 min, ImVec2 max, float rounding) {
    if (preview.shown != key) {
        preview.shown = std::string(key);
        preview.decoded = false;
        if (auto image = ui::image_codec::decode(bytes)) {
            ui::texture_from_rgba(preview.slot, key, image->rgba.data(), image->rgba.size(), image->width, image->height);
            preview.decoded = preview.slot.texture.has_value();
        }
    }
    if (!preview.decoded) return false;
    list.AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(*preview.slot.texture), min, max, {0, 0}, {1, 1}, IM_COL32_WHITE,
                         rounding);
    return true;
}

}  // namespace kestrava::server_settings
